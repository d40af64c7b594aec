// The game controller: the one long-lived entity. It holds the state of play,
// paints the background, draws the page-level content by page, and hears the
// press anywhere, physical keys and the ad network's notifications.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime.h"

// The state of play, in the order the controller's creation sets it.
struct game_state {
    std::string gamepage = "mainmenu";
    int levelselected = -1;
    int quizselected = -1;
    voice bgm = -1;
    int quiznumber = -1;
    std::string quizname;
    std::string descriptionhint;
    std::string companyhint;
    int quizsolved = 0;
    int descriptionhintbought = 0;
    handle descriptionbutton = handle_none;
    int companyhintbought = 0;
    handle companybutton = handle_none;
    std::string lettershintbought;
    std::string playerguess;
    int emptyspace = 1;
    int music = 1;
    int sound = 1;
    int64_t monies = 100;
};

game_state &game();
handle game_handle();

// Entity kinds of the game, registered by game_install.
extern kind_id kind_game;
extern kind_id kind_button;
extern kind_id kind_window;
extern kind_id kind_confetti;
extern kind_id kind_splashscreen;

// Registers the kinds, the scene and the script commands. `simulate` is "",
// "android" or "ios": the desktop's simulated phone.
void game_install(const std::string &simulate);

// A new run of the game, as the program starts it: a fresh runtime, phone
// services and save store, the save folder, the random seed, the images'
// manifest, then game_install. The binding is opened by the caller. False when
// the manifest cannot be loaded.
bool game_start(const std::string &save_dir, uint64_t seed, const std::string &simulate = "");

// The background colour of every page.
constexpr rgba background_colour{26, 83, 92, 255};

// Writes the coin total to the game save (one access).
void monies_save();
