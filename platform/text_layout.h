// Line breaking shared by every binding: a text is split at its line breaks
// and, when a wrap width is given, between words so that no line is wider
// than the width (a single word wider than it keeps a line of its own).
#pragma once

#include <string_view>
#include <vector>

// Widths are measured with text_width at scale 1.
void text_layout_lines(std::string_view text, double wrap_width, std::vector<std::string_view> &lines);
