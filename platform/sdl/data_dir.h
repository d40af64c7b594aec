// Where the game's data lies: installed beside the program (PREFIX/bin/tolva
// reads PREFIX/share/tolva), or else in the build tree it was built from.
#pragma once

#include <string>

// The installed data folder when there is one next to the running program, else "".
std::string data_dir_installed();
