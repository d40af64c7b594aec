// The desktop binding: a resizable window showing the 480 x 854 surface
// letterboxed, mouse and touch as the one pointer, sound through SDL_mixer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"

struct desktop_options {
    std::string simulate;  // "", "android" or "ios": a simulated phone's services
};

// Runs the game until the window closes; returns the process exit status.
// The game ticks at 60 frames a second; between ticks the process sleeps until
// the next tick or the next event, and a tick draws only when its frame
// differs from the one on screen.
int desktop_run(const desktop_options &options);

// A key went down: SDL's key code (for letters, Backspace and Escape their ASCII
// codes) and whether the system's key repeat sent it while the key is held.
void desktop_key_down(int keycode, bool repeat);

// The per-user data folder for the saves (SDL's pref path).
std::string desktop_save_dir();

// --- the window alone, without the loop or the sound ---
// What desktop_run drives every tick; open on its own under SDL's dummy video
// driver (SDL_VIDEODRIVER=dummy) it lets a test play frames into a window.
struct desktop_window;
// Starts SDL's video and opens the window at the surface's size; nullptr on failure.
desktop_window *desktop_window_open();
void desktop_window_close(desktop_window *w);
// Reads every pending event: the pointer and the keys go to the game, window
// events mark the window hidden or its picture lost. False once it was closed.
bool desktop_window_events(desktop_window *w);
// Draws and presents the frame unless the window is hidden or already shows
// exactly this frame; true when it presented.
bool desktop_window_show(desktop_window *w, const draw_list &frame);
// What a window manager does to the window, for tests: the events arrive at
// the next desktop_window_events.
void desktop_window_resize(desktop_window *w, int width, int height);
void desktop_window_hide(desktop_window *w, bool hidden);
// What the window shows of the surface (the letterbox's inside), row by row in
// the window's pixels; false when unreadable.
bool desktop_window_pixels(desktop_window *w, int &width, int &height, std::vector<rgba> &out);
