#pragma once
// Shortest round-trip text of a float, as std::to_chars(first, last, float) prints it: the fewest
// significant digits that read back as the same float, in plain or exponent notation, whichever
// is shorter (plain on a tie), exponents with at least two digits. The browser build's libc++
// has no float to_chars; state dumps and labels must print the same text in both builds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gc::compat {

// Returns one past the last char written, or nullptr when [first, last) is too small.
inline char* ShortestFloatChars(char* first, char* last, float value) {
    char out[64];
    int n = 0;
    if (std::signbit(value)) out[n++] = '-';
    const float mag = std::fabs(value);
    if (std::isnan(value) || std::isinf(value)) {
        std::strcpy(out + n, std::isnan(value) ? "nan" : "inf");
        n += 3;
    } else if (mag == 0.0f) {
        out[n++] = '0';
    } else {
        // The fewest digits that read back as this float; of those, the nearest to it. Next to
        // a power of two the correctly rounded text may miss while a neighbour one digit off
        // reads back, so both neighbours are tried.
        char mant[16];
        int m = 0, exp = 0;
        for (int digits = 1; digits <= 9 && m == 0; ++digits) {
            char sci[32];
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(mag));
            long long base = 0;
            for (const char* p = sci; *p && *p != 'e'; ++p)
                if (*p != '.') base = base * 10 + (*p - '0');
            const int e10 = std::atoi(std::strchr(sci, 'e') + 1);
            double bestDistance = 0;
            const double unit = std::pow(10.0, e10 - (digits - 1));  // of the last digit
            for (long long cand : {base, base - 1, base + 1}) {
                if (cand <= 0) continue;
                char text[40];
                std::snprintf(text, sizeof text, "%llde%d", cand, e10 - (digits - 1));
                const double back = std::strtod(text, nullptr);
                if (static_cast<float>(back) != mag) continue;
                const double distance = std::fabs(back - static_cast<double>(mag));
                if (m != 0) {
                    // A tie (both equally near) goes to the even last digit.
                    const bool tie = std::fabs(distance - bestDistance) <= 1e-6 * unit;
                    if (tie ? (cand % 2 != 0) : distance > bestDistance) continue;
                }
                bestDistance = distance;
                // Digits of cand and the exponent of its first digit (cand may have gained one).
                char digitsText[24];
                const int len = std::snprintf(digitsText, sizeof digitsText, "%lld", cand);
                exp = e10 + (len - digits);
                m = len;
                std::memcpy(mant, digitsText, len);
            }
        }
        while (m > 1 && mant[m - 1] == '0') --m;  // trailing zeros carry no digits

        char sciText[32];
        int s = 0;
        sciText[s++] = mant[0];
        if (m > 1) {
            sciText[s++] = '.';
            for (int i = 1; i < m; ++i) sciText[s++] = mant[i];
        }
        s += std::snprintf(sciText + s, sizeof sciText - s, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));

        char fixed[64];
        int f = 0;
        if (exp + 1 >= m) {
            // A whole number prints exactly, not as its shortest digits padded with zeros.
            f = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(mag));
        } else if (exp >= 0) {
            for (int i = 0; i <= exp || i < m; ++i) {
                if (i == exp + 1) fixed[f++] = '.';
                fixed[f++] = i < m ? mant[i] : '0';
            }
        } else {
            fixed[f++] = '0';
            fixed[f++] = '.';
            for (int i = 0; i < -exp - 1; ++i) fixed[f++] = '0';
            for (int i = 0; i < m; ++i) fixed[f++] = mant[i];
        }
        const bool plain = f <= s;
        std::memcpy(out + n, plain ? fixed : sciText, plain ? f : s);
        n += plain ? f : s;
    }
    if (last - first < n) return nullptr;
    std::memcpy(first, out, n);
    return first + n;
}

}  // namespace gc::compat
