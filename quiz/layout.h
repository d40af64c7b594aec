// Where things stand on the quiz page, for the page, its drawing and its hints.
#pragma once

constexpr double picture_x = 240, picture_y = 250;
constexpr double guess_line_start = 80, guess_first_line = 450, guess_line_step = 35;
constexpr double guess_cell_advance = 30, guess_wrap_limit = 400;
// The top bar: the return button at the left, the hint shop's button at the
// right with the owned hints' buttons to its left.
constexpr double top_bar_y = 40;
constexpr double hint_shop_x = 440;
