#include "shell/game_keys.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "platform/script.h"
#include "quiz/quiz_page.h"
#include "shell/game.h"
#include "ui/button.h"
#include "ui/main_menu.h"

namespace {

constexpr const char *key_letters = "qwertyuiopasdfghjklzxcvbnm";

// A release that reaches this one button alone.
void release_on(const std::string &buttonfunction) {
    entity *b = button_find_function(buttonfunction);
    if (!b) return;
    kind_get(kind_button).releasing(*b);
    kind_get(kind_button).released(*b);
}

// The visible way back of each page: its return or close button.
const char *way_back(const std::string &page) {
    if (page == "selectlevels" || page == "selectquiz") return "selectlevelsreturn";
    if (page == "quizpage") return "quizpagereturn";
    if (page == "buyhintwindow") return "closehintshopwindow";
    if (page == "companyhintwindow" || page == "descriptionhintwindow") return "closehintwindow";
    if (page == "iapshop") return "closeiapwindow";
    if (page == "resetgameconfirmation") return "closeconfirmationwindow";
    return nullptr;
}

std::string open_quiz_command(const std::vector<std::string> &args) {
    int n = -1;
    if (args.size() != 1) return "expected: open-quiz N";
    auto r = std::from_chars(args[0].data(), args[0].data() + args[0].size(), n);
    if (r.ec != std::errc() || r.ptr != args[0].data() + args[0].size() || n < 0 || n > 169)
        return "expected a quiz number 0..169";
    buttons_remove_all();
    windows_remove_all();
    game_state &g = game();
    g.levelselected = n / 15;
    g.quizselected = n % 15;
    quiz_set();
    g.gamepage = "quizpage";
    quiz_page_buttons_spawn();
    return "";
}

}  // namespace

void game_key_pressed(int key) {
    const std::string &page = game().gamepage;
    if (key >= 'a' && key <= 'z') {
        const char *at = std::strchr(key_letters, key);
        if (at) release_on("keyboard" + std::to_string(at - key_letters));
    } else if (key == key_backspace) {
        release_on("keyboard26");
    } else if (key == key_escape) {
        if (page == "credits") {
            credits_pressed();
        } else if (const char *f = way_back(page)) {
            release_on(f);
        }
    }
}

void game_script_commands_register() { script_command_register("open-quiz", open_quiz_command); }
