#include "shell/game.h"

#include "platform/assets.h"
#include "platform/json.h"
#include "platform/script.h"
#include "platform/services.h"
#include "quiz/quiz_page.h"
#include "services/achievements.h"
#include "services/coin_shop.h"
#include "shell/save_store.h"
#include "shell/saves.h"
#include "shell/splash.h"
#include "shell/game_keys.h"
#include "ui/button.h"
#include "ui/main_menu.h"

kind_id kind_game = -1;
kind_id kind_button = -1;
kind_id kind_window = -1;
kind_id kind_confetti = -1;
kind_id kind_splashscreen = -1;

namespace {

game_state state;
handle controller = handle_none;

void game_create(entity &self) {
    controller = handle_of(self);
    // 1. the achievements login, when a network is there
    achievement_login_at_start();
    // 2.
    state.gamepage = "mainmenu";
    state.levelselected = -1;
    state.quizselected = -1;
    // 3. the music, looped from the start
    state.bgm = sound_play("0", true);
    // 4. the rest of the state of play
    state.quiznumber = -1;
    state.quizname.clear();
    state.descriptionhint.clear();
    state.companyhint.clear();
    state.quizsolved = 0;
    state.descriptionhintbought = 0;
    state.descriptionbutton = handle_none;
    state.companyhintbought = 0;
    state.companybutton = handle_none;
    state.lettershintbought.clear();
    state.playerguess.clear();
    state.emptyspace = 1;
    state.music = 1;
    state.sound = 1;
    // 5. the coin total
    state.monies = 100;
    if (save_file_exists(game_save_file)) {
        save_open(game_save_file);
        state.monies = monies_from_file(save_read_number(game_save_section, "Monies", 100));
        save_close();
    }
    // 6. the main menu, which reads the two settings
    main_menu_buttons_spawn();
    // 7. the ad networks, on the phones
    ads_setup();
}

void game_draw_background(entity &) {
    draw_rect(0, 0, surface_width, surface_height, background_colour);
}

void game_draw(entity &) {
    const std::string &page = state.gamepage;
    if (page == "mainmenu") {
        title_draw();
    } else if (page == "credits") {
        title_draw();
        credits_draw();
    } else if (page == "iapshop") {
        if (button_find_function("selectlevels")) title_draw();
    } else if (page == "selectlevels" || page == "selectquiz") {
        draw_image(image_find("level_select_text"), 0, surface_width / 2, 45);
    } else if (page == "quizpage") {
        quiz_page_draw();
    }
}

void game_pressed_anywhere(entity &) {
    if (state.gamepage == "credits") credits_pressed();
}

void game_notification(entity &, int type) { ads_notification(type); }

void game_key(entity &, int key) { game_key_pressed(key); }

void scene_main_create() { entity_create(kind_splashscreen, 0, 0); }

void state_fields(json_writer &j) {
    auto h = [&](const char *k, handle v) {
        j.key(k);
        if (entity_exists(v)) j.integer(v.id); else j.null();
    };
    j.key("gamepage"); j.string(state.gamepage);
    j.key("levelselected"); j.integer(state.levelselected);
    j.key("quizselected"); j.integer(state.quizselected);
    j.key("bgm"); j.integer(state.bgm);
    j.key("quiznumber"); j.integer(state.quiznumber);
    j.key("quizname"); j.string(state.quizname);
    j.key("descriptionhint"); j.string(state.descriptionhint);
    j.key("companyhint"); j.string(state.companyhint);
    j.key("quizsolved"); j.integer(state.quizsolved);
    j.key("descriptionhintbought"); j.integer(state.descriptionhintbought);
    h("descriptionbutton", state.descriptionbutton);
    j.key("companyhintbought"); j.integer(state.companyhintbought);
    h("companybutton", state.companybutton);
    j.key("lettershintbought"); j.string(state.lettershintbought);
    j.key("playerguess"); j.string(state.playerguess);
    j.key("emptyspace"); j.integer(state.emptyspace);
    j.key("music"); j.integer(state.music);
    j.key("sound"); j.integer(state.sound);
    j.key("monies"); j.integer(state.monies);
}

}  // namespace

game_state &game() { return state; }
handle game_handle() { return controller; }

void monies_save() {
    save_open(game_save_file);
    save_write_number(game_save_section, "Monies", static_cast<double>(state.monies));
    save_close();
}

bool game_start(const std::string &save_dir, uint64_t seed, const std::string &simulate) {
    runtime_reset();
    services_reset();
    save_store_reset();
    save_dir_set(save_dir);
    random_seed(seed);
    if (!assets_images_load()) return false;
    game_install(simulate);
    return true;
}

void game_install(const std::string &simulate) {
    state = game_state{};
    controller = handle_none;
    kind_hooks g;
    g.name = "game";
    g.create = game_create;
    g.draw_background = game_draw_background;
    g.draw = game_draw;
    g.pressed_anywhere = game_pressed_anywhere;
    g.notification = game_notification;
    g.key = game_key;
    kind_game = kind_register(g);
    ui_kinds_register();
    splash_kind_register();
    scene_set(scene_main_create);
    script_state_fields_set(state_fields);
    game_script_commands_register();
    if (simulate == "android") services().os = os_kind::android;
    if (simulate == "ios") services().os = os_kind::ios;
}
