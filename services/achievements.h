// Reports to the phone platform's achievements service.
#pragma once

enum class gate_result { proceed, skip };

void achievement_login_at_start();
gate_result achievement_gate_check();
void level_achievement_update();
void hidden_achievement_update(int hidden_quiz);
void achievements_show();

// Hands the rows to the trophy room, the achievements screen of a system
// without a service of its own.
void achievements_install();
