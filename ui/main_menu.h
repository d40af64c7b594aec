// The main menu, the hub of the screens, and the credits page.
#pragma once

#include <string>

void main_menu_buttons_spawn();
void main_menu_buttons_functions(const std::string &buttonfunction);
// The controller's drawing for "mainmenu", "credits", and "iapshop" while
// the coin shop stands over the main menu.
void title_draw();
void credits_page_draw();
void main_menu_beneath_draw();
// A press anywhere while the credits show.
void credits_pressed();
