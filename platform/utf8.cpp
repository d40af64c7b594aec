#include "platform/utf8.h"

bool utf8_take(std::string_view &text, uint32_t &cp) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(0);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = len != 0 && len <= text.size();
    for (size_t i = 1; ok && i < len; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            ok = false;
        else
            cp = (cp << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    text.remove_prefix(ok ? len : 1);
    return ok;
}

int utf8_length(std::string_view s) {
    int n = 0;
    for (uint32_t cp = 0; !s.empty(); ++n)
        if (!utf8_take(s, cp)) return -1;
    return n;
}
