// The hint shop and the two hint windows.
#pragma once

#include <string>

#include "platform/runtime.h"

void hint_shop_window_buttons_spawn();
void hint_shop_window_buttons_function(const std::string &buttonfunction);
void hint_window_buttons_spawn();
void hint_window_buttons_function(const std::string &buttonfunction);
// The hint text over a hint window, drawn with the window.
void hint_window_text_draw(entity &window);
