// The quiz page: one quiz's picture, the guess, the keyboard and the arrows.
#pragma once

#include <string>

enum class hint_kind { description, company };

void quiz_set();
void quiz_page_buttons_spawn();
void quiz_page_buttons_function(const std::string &buttonfunction);
void hint_button_place(hint_kind kind);
void hint_button_remove(hint_kind kind);
// The controller's drawing for "quizpage": the picture and the guess or title.
void quiz_page_draw();

// Where things stand on the quiz page.
constexpr double picture_x = 240, picture_y = 250;
constexpr double guess_line_start = 80, guess_first_line = 450, guess_line_step = 35;
constexpr double guess_cell_advance = 30, guess_wrap_limit = 400;
