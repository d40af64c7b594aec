// The hidden characters over the host quizzes' pictures.
#pragma once

#include <string>

void hidden_quiz_button_spawn();
void hidden_quiz_button_function(const std::string &buttonfunction);
