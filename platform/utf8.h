// UTF-8, read strictly and the same way everywhere: the typeface's measure,
// the save store's checks and the catalogue's lengths.
#pragma once

#include <cstdint>
#include <string_view>

// Takes one character from the front of text into cp. False for a malformed
// sequence (a stray or cut byte, an overlong form, a surrogate, past
// U+10FFFF), of which one byte is taken.
bool utf8_take(std::string_view &text, uint32_t &cp);

// As utf8_take, with U+FFFD standing for a malformed sequence.
inline uint32_t utf8_next(std::string_view &text) {
    uint32_t cp = 0;
    return utf8_take(text, cp) ? cp : 0xFFFD;
}

// The number of characters of s, or -1 when it is not well-formed UTF-8.
int utf8_length(std::string_view s);
