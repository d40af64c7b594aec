#include "platform/numbers.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

bool number_read(std::string_view text, double &out) {
    if (text.empty()) return false;
    const char *b = text.data(), *e = text.data() + text.size();
    double v = 0;
    auto r = fast_float::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
    if (v == 0) {
        // Zero is only zero when every digit of the mantissa is: anything else underflowed.
        for (const char *p = b; p != e && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9') return false;
    }
    out = v;
    return true;
}

std::string number_shortest(double v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    // The fewest significant digits that read back as v; printf rounds correctly.
    char sci[40];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        double back = 0;
        if (number_read(sci, back) && back == v) break;
    }
    // sci is [-]d[.ddd]e±XX: take its digits and exponent apart.
    std::string_view s(sci);
    std::string out;
    if (s.front() == '-') {
        out += '-';
        s.remove_prefix(1);
    }
    const size_t epos = s.find('e');
    std::string mant;
    for (char ch : s.substr(0, epos))
        if (ch != '.') mant += ch;
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    const int exp = std::atoi(std::string(s.substr(epos + 1)).c_str());
    const int n = static_cast<int>(mant.size());

    std::string scientific = mant.substr(0, 1);
    if (n > 1) scientific.append(".").append(mant, 1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    scientific += ebuf;

    std::string fixed;
    if (exp >= n - 1) {
        // A whole number: its exact digits, as the standard library writes them (as short as padding).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
        fixed = whole;
    } else if (exp >= 0) {
        const auto whole_digits = static_cast<size_t>(exp + 1);
        fixed.append(mant, 0, whole_digits).append(".").append(mant, whole_digits);
    } else {
        fixed.append("0.").append(static_cast<size_t>(-exp - 1), '0').append(mant);
    }
    out += fixed.size() <= scientific.size() ? fixed : scientific;
    return out;
}
