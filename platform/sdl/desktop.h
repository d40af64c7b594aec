// The desktop binding: a resizable window showing the 480 x 854 surface
// letterboxed, mouse and touch as the one pointer, sound through SDL_mixer.
#pragma once

#include <string>

struct desktop_options {
    std::string simulate;  // "", "android" or "ios": a simulated phone's services
};

// Runs the game until the window closes; returns the process exit status.
int desktop_run(const desktop_options &options);

// A key went down: SDL's key code (for letters, Backspace and Escape their ASCII
// codes) and whether the system's key repeat sent it while the key is held.
void desktop_key_down(int keycode, bool repeat);

// The per-user data folder for the saves (SDL's pref path).
std::string desktop_save_dir();
