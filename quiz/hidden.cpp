#include "quiz/hidden.h"

#include "quiz/catalogue.h"
#include "quiz/quiz_page.h"
#include "services/achievements.h"
#include "shell/state.h"
#include "ui/button.h"

void hidden_quiz_button_function(const std::string &f) {
    const int h = button_number(f, "quiz");
    if (h < regular_quiz_count || h >= quiz_count) return;
    hidden_achievement_update(h);
    game_state &g = game();
    g.levelselected = quiz_level(h);
    g.quizselected = quiz_position(h);
    quiz_set();
}
