#include "quiz/hidden.h"

#include <charconv>

#include "quiz/catalogue.h"
#include "quiz/quiz_page.h"
#include "services/achievements.h"
#include "shell/state.h"
#include "ui/button.h"

void hidden_quiz_button_function(const std::string &f) {
    if (f.rfind("quiz", 0) != 0) return;
    int h = -1;
    auto r = std::from_chars(f.data() + 4, f.data() + f.size(), h);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || h < regular_quiz_count || h >= quiz_count) return;
    hidden_achievement_update(h);
    game_state &g = game();
    g.levelselected = quiz_level(h);
    g.quizselected = quiz_position(h);
    quiz_set();
}
