// The hidden characters over the host quizzes' pictures: a tap opens the hidden quiz.
#pragma once

#include <string>

void hidden_quiz_button_function(const std::string &buttonfunction);
