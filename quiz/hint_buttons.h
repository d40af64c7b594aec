// The description-hint and company-hint buttons of the quiz page's top bar,
// each there at most once, while the player owns the hint.
#pragma once

enum class hint_kind { description, company };

void hint_button_place(hint_kind kind);
void hint_button_remove(hint_kind kind);
