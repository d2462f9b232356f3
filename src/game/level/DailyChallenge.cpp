/*
 * Derives a day's challenge from its date alone, so the same date gives the same seed, level and
 * loadout wherever this runs. Dates are held as a day count, which text and Unix seconds are both
 * turned into. The count is mixed into a chain of numbers, one for each choice. Results are ranked
 * by a separate comparison.
 */
#include "game/level/DailyChallenge.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace game {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era arithmetic).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 2000-03-01 is then day 0 of era 5, giving 5 * 146097 - 719468 = 11017.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Floors for negative values too, as plain division would round towards zero.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// A well-mixed 64-bit step: consecutive days give unrelated numbers.
unsigned long long Mix(unsigned long long x) {
    // Added first because 0 would otherwise pass through the steps below as 0.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

constexpr int kFirstLevel = 2;  // level 1 is the tutorial block
constexpr int kLevels = 39;     // 2 .. 40

}  // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Only digits may reach std::stoi, which throws on text that is not a number.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    if (y < 2000 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 2000-02-29 passes; 2100-02-29 does not.
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    return DailyDate{DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))};
}

DailyDate DailyDate::FromUnixSeconds(long long seconds) {
    long long day = seconds / 86400;
    // Division rounds towards zero, so second -1 gives day 0 until this moves it to -1,
    // 1969-12-31.
    if (seconds % 86400 < 0) --day;
    return DailyDate{day};
}

std::string DailyDate::Text() const {
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
    return buf;
}

DailyChallenge DailyFor(DailyDate date) {
    DailyChallenge c;
    c.date = date;
    const unsigned long long h = Mix(static_cast<unsigned long long>(date.day) ^ 0x6761746563726173ull);
    c.seed = h >> 1;  // below 2^63: fits every reader of a seed
    // Each number is mixed from the one before, so reordering this chain changes every day's
    // challenge.
    const unsigned long long a = Mix(h), b = Mix(a), s = Mix(b), l = Mix(s);
    c.level = kFirstLevel + static_cast<int>(l % kLevels);
    // About what a player who shops as coins come has bought by then, a little less some days.
    c.armor = std::max(0, std::min(11, c.level + 2) - static_cast<int>(a % 3));
    // At level 20 power is 16 to 19 and stamina 8 to 10; at low levels the subtraction could go
    // below 0, hence the floor.
    c.power = std::max(0, c.level - 1 - static_cast<int>(b % 4));
    c.stamina = std::max(0, c.level / 2 - static_cast<int>(s % 3));
    return c;
}

bool DailyResult::Beats(const DailyResult& o) const {
    // A win beats a loss whatever the figures. Between two wins fewer frames is better, between
    // two losses the higher percent, and on a tie neither beats the other.
    if (won != o.won) return won;
    return won ? frames < o.frames : percent > o.percent;
}

}  // namespace game
