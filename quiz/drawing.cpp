// The quiz page's own drawing: the picture, then the guess as letter cells or
// the solved title. Laid out afresh every frame from the state of play.
#include <cctype>
#include <string>
#include <string_view>

#include "quiz/layout.h"
#include "quiz/quiz_page.h"
#include "shell/state.h"

namespace {
std::string title_upper;  // reused every frame
}

void quiz_page_draw() {
    game_state &g = game();
    draw_image(image_find("character"), g.quiznumber, picture_x, picture_y);
    if (g.quizsolved == 0) {
        const std::string &guess = g.playerguess;
        g.emptyspace = guess.find('_') != std::string::npos ? 1 : 0;
        text_style st;
        st.colour = g.emptyspace == 0 ? rgba_red : rgba_white;
        st.h = halign::center;
        st.v = valign::middle;
        int dash = image_find("dash");
        double x = guess_line_start, y = guess_first_line;
        size_t word_start = 0;
        for (size_t i = 0; i < guess.size(); ++i) {
            if (guess[i] != ' ' && i + 1 != guess.size()) continue;
            std::string_view word = std::string_view(guess).substr(word_start, i + 1 - word_start);
            // A word is as wide as the cells it is drawn in, its ending space
            // included, whatever the letters in them measure.
            if (x + static_cast<double>(word.size()) * guess_cell_advance > guess_wrap_limit) {
                y += guess_line_step;
                x = guess_line_start;
            }
            for (char c : word) {
                if (c == '_') {
                    draw_image(dash, 0, x, y);
                } else if (c != ' ') {
                    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    draw_text(x, y, std::string_view(&up, 1), st);
                }
                x += guess_cell_advance;
            }
            word_start = i + 1;
        }
    } else {
        title_upper.assign(g.quizname);
        for (char &c : title_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text_style st;
        st.h = halign::center;
        st.v = valign::middle;
        st.wrap_width = 400;
        st.line_separation = 40;
        draw_text(240, 450, title_upper, st);
    }
}
