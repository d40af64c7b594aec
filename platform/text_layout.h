// Line breaking in the core, the same on every binding: a text is split at
// its line breaks and, when a wrap width is given, between words so that no
// line is wider than the width (a word wider than it keeps a line of its own).
#pragma once

#include <string_view>
#include <vector>

// Widths are the typeface's at scale 1 (font_text_width).
void text_layout_lines(std::string_view text, double wrap_width, std::vector<std::string_view> &lines);
