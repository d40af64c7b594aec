// The headless binding for tests and tools: no window, no audio device;
// frames run as fast as the machine allows. Text is measured with the real
// typeface and screenshots are drawn exactly as the window draws them.
#pragma once

#include <string>

// Opens the typeface and the screenshot surface; false when the typeface is missing.
bool headless_open();
void headless_close();
// Runs a script to its end: 0, or 2 after a bad line (reported on stderr).
int headless_run_script(const std::string &path);
// The last drawn frame as a PNG; "" or an error message.
std::string headless_screenshot(const std::string &path);
