#include "quiz/hidden.h"

#include <charconv>

#include "quiz/catalogue.h"
#include "quiz/quiz_page.h"
#include "services/achievements.h"
#include "shell/game.h"
#include "ui/button.h"

void hidden_quiz_button_spawn() {
    auto row = hidden_quiz_find(game().quiznumber);
    if (!row) return;
    button_create(picture_x, picture_y, "hidden_character", "hiddenquiz", "quiz" + std::to_string(row->hidden_quiz),
                  row->frame);
}

void hidden_quiz_button_function(const std::string &f) {
    if (f.rfind("quiz", 0) != 0) return;
    int h = -1;
    auto r = std::from_chars(f.data() + 4, f.data() + f.size(), h);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || h < 150 || h > 169) return;
    hidden_achievement_update(h);
    game_state &g = game();
    g.levelselected = h / 15;
    g.quizselected = h % 15;
    quiz_set();
}
