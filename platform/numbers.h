// Numbers to text and back, the same on every build (the browser's standard
// library has no floating-point to_chars/from_chars).
#pragma once

#include <string>
#include <string_view>

// Reads the whole of text as a decimal number in the form from_chars takes
// (no sign but '-', no spaces, no hex). False for anything else, and for a
// number beyond a double's range either way: 1e400 is not infinity, and 1e-400
// is not 0 (a number the double can hold, subnormals included, is read).
bool number_read(std::string_view text, double &out);

// The shortest text that reads back as exactly v, as to_chars writes it:
// fixed or scientific, whichever is shorter, fixed on a tie. v must be finite.
std::string number_shortest(double v);
