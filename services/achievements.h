// Reports to the phone platform's achievements service.
#pragma once

#include <string>
#include <vector>

#include "platform/trophy_room.h"

enum class gate_result { proceed, skip };

void achievement_login_at_start();
gate_result achievement_gate_check();
void level_achievement_update();
void hidden_achievement_update(int hidden_quiz);
void achievements_show();

// The 31 rows of the achievement table as a player reads them: a name made
// from the row's identifier, what earns it, and whether the quiz save shows it
// earned now (a level's row once its 15 quizzes are solved, the all-quizzes
// row once all 170 are, a hidden quiz's row once that quiz is solved).
std::vector<trophy_row> achievement_rows_read();
// Hands the rows to the trophy room, the achievements screen of a system
// without a service of its own.
void achievements_install();
