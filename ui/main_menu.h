// The main menu, the hub of the screens, and the credits page.
#pragma once

#include <string>

void main_menu_buttons_spawn();
void main_menu_buttons_functions(const std::string &buttonfunction);
// The controller's drawing for "mainmenu", "credits" and "iapshop".
void title_draw();
void credits_draw();
// A press anywhere while the credits show.
void credits_pressed();
