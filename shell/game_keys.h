// Physical keys beyond the touch screen, and the game's script commands.
#pragma once

// A physical key acts as a release on the button it stands for, through the
// same release steps (page guard, click), so it works only where a tap would.
void game_key_pressed(int key);
void game_script_commands_register();
