#include "services/achievements.h"

#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/trophy_room.h"
#include "quiz/catalogue.h"
#include "services/build_settings.h"
#include "shell/save_store.h"
#include "shell/saves.h"
#include "shell/state.h"
#include "ui/button.h"

namespace {

const char *const ios_level_ids[11] = {"Scrub",
                                       "Noob",
                                       "Farmville_Requester",
                                       "Social_Media_Gamer",
                                       "Runescaper",
                                       "Console_Gamer",
                                       "Try_Hard",
                                       "No_Life",
                                       "Hacker",
                                       "Godlike",
                                       "True_Gamer"};

// Posts row `row` of the table (0..9 the levels, 10 all quizzes, 11..30 the
// hidden quizzes 150..169) with progress 100, on the two phones only.
void achievement_row_post(int row) {
    os_kind os = platform_os();
    if (os == os_kind::android) {
        achievement_post(android_achievement_ids[row], 100);
    } else if (os == os_kind::ios) {
        if (row <= 10)
            achievement_post(ios_level_ids[row], 100);
        else
            achievement_post("Secret_" + std::to_string(row - 10), 100);
    }
}

bool all_solved(int first, int count) {
    for (int n = first; n < first + count; ++n)
        if (save_read_number(quiz_save_section, quiz_key(n, "QuizSolved"), 0) == 0) return false;
    return true;
}

}  // namespace

void achievement_login_at_start() {
    if (platform_network_connected()) achievement_login();
}

gate_result achievement_gate_check() {
    if (achievement_logged_in()) return achievement_available() ? gate_result::proceed : gate_result::skip;
    achievement_login();
    return gate_result::skip;
}

void level_achievement_update() {
    if (achievement_gate_check() == gate_result::skip) return;
    save_open(quiz_save_file);
    bool levels[level_count];
    for (int level = 0; level < level_count; ++level)
        levels[level] = all_solved(quiz_number(level, 0), quizzes_per_level);
    bool everything = all_solved(0, quiz_count);
    save_close();
    for (int level = 0; level < level_count; ++level)
        if (levels[level]) achievement_row_post(level);
    if (everything) achievement_row_post(level_count);  // the row after the levels
}

void hidden_achievement_update(int hidden_quiz) {
    if (achievement_gate_check() == gate_result::skip) return;
    // The hidden quizzes' rows follow the levels' rows and the all-quizzes row.
    if (hidden_quiz >= regular_quiz_count && hidden_quiz < quiz_count)
        achievement_row_post(level_count + 1 + hidden_quiz - regular_quiz_count);
}

void achievements_show() { achievement_show(); }

namespace {

// "Farmville_Requester" as a player reads it: "Farmville Requester".
std::string identifier_readable(std::string id) {
    for (char &c : id)
        if (c == '_') c = ' ';
    return id;
}

// The room's buttons click as the game's own buttons of the same image do.
void trophy_click(int image) {
    if (game().sound == 1 && image >= 0) sound_play(std::to_string(click_sound_for(image, 0)));
}

// The 31 rows of the achievement table as a player reads them: a name made
// from the row's identifier, what earns it, and whether the quiz save shows it
// earned now (a level's row once its 15 quizzes are solved, the all-quizzes
// row once all 170 are, a hidden quiz's row once that quiz is solved).
std::vector<trophy_row> achievement_rows_read() {
    std::vector<trophy_row> rows;
    save_open(quiz_save_file);
    for (int level = 0; level < level_count; ++level)
        rows.push_back({identifier_readable(ios_level_ids[level]), "Complete level " + std::to_string(level + 1),
                        all_solved(quiz_number(level, 0), quizzes_per_level)});
    rows.push_back({identifier_readable(ios_level_ids[level_count]),
                    "Solve all " + std::to_string(quiz_count) + " quizzes", all_solved(0, quiz_count)});
    for (int n = regular_quiz_count; n < quiz_count; ++n) {
        const std::string k = std::to_string(n - regular_quiz_count + 1);
        rows.push_back({"Secret " + k, "Find secret " + k, all_solved(n, 1)});
    }
    save_close();
    return rows;
}

}  // namespace

void achievements_install() { trophy_room_source_set(achievement_rows_read, trophy_click); }
