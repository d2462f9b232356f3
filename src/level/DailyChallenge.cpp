/*
 * Turns a calendar day into a challenge and keeps the results for it. A date is held as a day
 * number, which DailyFor mixes into a seed, a level and three upgrade counts, so a given day
 * always yields the same challenge. ApplyDailyKeys then writes the stored settings as if the shop
 * had sold those upgrades. DailyRecords holds the tries and best result of one day, plus a streak
 * across days; NoteTry must run before NoteResult, because it makes the stored date match.
 */
#include "level/DailyChallenge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/store/StoredSettings.h"
#include "state/stored_progress.h"

namespace game {
namespace {
using gc::StoredSettings;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era arithmetic).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March = 0; the unsigned sum with -3 wraps round to the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out first, so that dividing by 365 gives the year within the 400-year
    // era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp 0 is March and 10 is January; the next line gives January and February their calendar
    // year back.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// A well-mixed 64-bit step: consecutive days give unrelated numbers.
unsigned long long Mix(unsigned long long x) {
    // Unsigned overflow wraps by definition and is wanted here. Changing a constant changes the
    // challenge of every day, past ones included.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::string CountText(float count) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, count);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

constexpr int kFirstLevel = 2;  // level 1 is the tutorial block
constexpr int kLevels = 39;     // 2 .. 40
constexpr int kPriceStep = 3;   // as the shop raises a price
constexpr float kFastestFireRate = 0.09f;

}  // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // With only digits in these places, stoi below can neither throw nor read a sign.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    if (y < 2000 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February 29 passes in 2024 and 2000 but not in 2100.
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    return DailyDate{DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))};
}

DailyDate DailyDate::FromUnixSeconds(long long seconds) {
    long long day = seconds / 86400;
    // Rounds down for times before 1970: -1 second divides to 0 with remainder -1, and so belongs
    // to day -1.
    if (seconds % 86400 < 0) --day;
    return DailyDate{day};
}

std::string DailyDate::Text() const {
    long long y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    char buf[32];
    // The zero padding matters: DailyRecords compares this text for equality, and Parse accepts
    // only this width.
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
    return buf;
}

DailyChallenge DailyFor(DailyDate date) {
    DailyChallenge c;
    c.date = date;
    const unsigned long long h = Mix(static_cast<unsigned long long>(date.day) ^ 0x6761746563726173ull);
    c.seed = h >> 1;  // below 2^63: fits every reader of a seed
    // Each number is mixed from the one before, so the level and the upgrades vary independently.
    // Reordering the chain would change existing days.
    const unsigned long long a = Mix(h), b = Mix(a), s = Mix(b), l = Mix(s);
    // The remainder is 0 to 38, which gives levels 2 to 40.
    c.level = kFirstLevel + static_cast<int>(l % kLevels);
    // About what a player who shops as coins come has bought by then, a little less some days.
    c.armor = std::max(0, std::min(11, c.level + 2) - static_cast<int>(a % 3));
    // Level 2 would give 1 less 0 to 3, so the floor of 0 is needed.
    c.power = std::max(0, c.level - 1 - static_cast<int>(b % 4));
    c.stamina = std::max(0, c.level / 2 - static_cast<int>(s % 3));
    return c;
}

void ApplyDailyKeys(const DailyChallenge& c) {
    const int n = c.level;
    StoredSettings::SetInt(key::kLevelCount, n);
    StoredSettings::SetInt(key::kLevelPower, key::kLevelPowerSeed + 10 * (n - 1));
    // Goes up by one every five levels: level 5 gives 1, level 6 gives 2, level 40 gives 8.
    StoredSettings::SetInt(key::kBoss, 1 + (n - 1) / 5);
    StoredSettings::SetInt(key::kBackGround, static_cast<int>(c.seed % 3));
    StoredSettings::SetInt(key::kCoin, 0);
    StoredSettings::SetInt(key::kLevel, key::kLevelSeed);

    // Each purchase as the shop makes it: price + 3, count + step, the value's text, and what
    // the upgrade changes (fire rate while above the fastest, a damage point every 100 %).
    float armorCount = key::kArmorCountSeed, fireRate = key::kFireRateSeed;
    for (int i = 0; i < c.armor; ++i) {
        armorCount += 1.0f;
        // The rate is tested before it is changed, so it can step past the limit once: a count of
        // 13 gives 0.11, 14 gives 0.08, and later purchases leave it there.
        if (fireRate > kFastestFireRate) fireRate = armorCount / -100.0f * 3.0f + 0.5f;
    }
    float powerCount = key::kPowerCountSeed, damage = key::kDamageSeed;
    for (int i = 0; i < c.power; ++i) {
        powerCount += 10.0f;
        // The counts are small whole numbers, which floats hold exactly, so the comparison with 0
        // is reliable: going from 190 to 200 adds a point.
        if (std::fmod(powerCount, 100.0f) == 0.0f) damage += 1.0f;
    }
    float staminaCount = key::kStaminaCountSeed;
    for (int i = 0; i < c.stamina; ++i) staminaCount += 10.0f;

    StoredSettings::SetInt(key::kArmor, key::kArmorSeed + kPriceStep * c.armor);
    StoredSettings::SetFloat(key::kArmorCount, armorCount);
    // The shop writes this text only on a purchase, so without one the seed text stays.
    StoredSettings::SetString(key::kArmorText,
                              c.armor ? CountText(armorCount) + " bps" : std::string(key::kArmorTextSeed));
    StoredSettings::SetFloat(key::kFireRate, fireRate);
    StoredSettings::SetInt(key::kPower, key::kPowerSeed + kPriceStep * c.power);
    StoredSettings::SetFloat(key::kPowerCount, powerCount);
    StoredSettings::SetString(key::kPowerText,
                              c.power ? CountText(powerCount) + " %" : std::string(key::kPowerTextSeed));
    StoredSettings::SetFloat(key::kDamage, damage);
    StoredSettings::SetInt(key::kStamina, key::kStaminaSeed + kPriceStep * c.stamina);
    StoredSettings::SetFloat(key::kStaminaCount, staminaCount);
    StoredSettings::SetString(key::kStaminaText,
                              c.stamina ? CountText(staminaCount) + "%" : std::string(key::kStaminaTextSeed));
}

bool DailyResult::Beats(const DailyResult& o) const {
    // A win beats any loss; two wins compare by fewer frames, two losses by higher percent. A tie
    // beats nothing, so the earlier result stays.
    if (won != o.won) return won;
    return won ? frames < o.frames : percent > o.percent;
}

void DailyRecords::NoteTry(DailyDate date, DailyDate today) {
    const std::string d = date.Text();
    if (StoredSettings::GetString(kBestDate) != d) {
        // A new day's records replace the last day's: only the day being played is kept.
        StoredSettings::SetString(kBestDate, d);
        StoredSettings::SetInt(kTries, 0);
        StoredSettings::SetInt(kBestWon, -1);  // no decided try yet
        StoredSettings::SetInt(kBestFrames, 0);
        StoredSettings::SetFloat(kBestPercent, 0);
        StoredSettings::SetString(kBestReplay, "");
    }
    StoredSettings::SetInt(kTries, SaturatingAdd(StoredSettings::GetInt(kTries), 1));
    if (date.day != today.day) return;  // an earlier day's challenge counts no day played
    const int t = static_cast<int>(today.day);
    // Day number 0 is a valid day, so the key's presence, not its value, tells whether a day was
    // ever played.
    const bool known = StoredSettings::HasKey(kLastDay);
    const int last = StoredSettings::GetInt(kLastDay);
    if (known && last == t) return;
    // With last day 100 and streak 4, playing on day 101 gives 5. A gap, or a clock set back,
    // starts again at 1.
    const int streak = known && last == t - 1 ? SaturatingAdd(StoredSettings::GetInt(kStreak), 1) : 1;
    StoredSettings::SetInt(kLastDay, t);
    StoredSettings::SetInt(kStreak, streak);
    StoredSettings::SetInt(kBestStreak, std::max(streak, StoredSettings::GetInt(kBestStreak)));
}

std::optional<DailyResult> DailyRecords::Best(DailyDate date) {
    if (StoredSettings::GetString(kBestDate) != date.Text()) return std::nullopt;
    const int won = StoredSettings::GetInt(kBestWon);
    // Turns away the -1 that NoteTry stores, so the first decided try counts as best, even a loss
    // at 0 percent.
    if (won != 0 && won != 1) return std::nullopt;
    DailyResult r;
    r.won = won == 1;
    r.frames = StoredSettings::GetInt(kBestFrames);
    r.percent = StoredSettings::GetFloat(kBestPercent);
    return r;
}

bool DailyRecords::NoteResult(DailyDate date, const DailyResult& r, const std::string& replayText) {
    if (StoredSettings::GetString(kBestDate) != date.Text()) return false;  // NoteTry comes first
    const auto best = Best(date);
    if (best && !r.Beats(*best)) return false;
    StoredSettings::SetInt(kBestWon, r.won ? 1 : 0);
    // A win is stored with 100 percent and a loss with 0 frames, as Beats never compares those.
    StoredSettings::SetInt(kBestFrames, r.won ? r.frames : 0);
    StoredSettings::SetFloat(kBestPercent, r.won ? 100.0f : r.percent);
    StoredSettings::SetString(kBestReplay, replayText);
    return true;
}

int DailyRecords::Tries(DailyDate date) {
    return StoredSettings::GetString(kBestDate) == date.Text() ? StoredSettings::GetInt(kTries) : 0;
}

int DailyRecords::Streak(DailyDate today) {
    if (!StoredSettings::HasKey(kLastDay)) return 0;
    const int last = StoredSettings::GetInt(kLastDay);
    // Yesterday still counts, so the streak does not show as lost before today's game; after a
    // longer gap it reads 0 while the stored value stays until the next try.
    return last == today.day || last == today.day - 1 ? StoredSettings::GetInt(kStreak) : 0;
}

int DailyRecords::BestStreak() { return StoredSettings::GetInt(kBestStreak); }

}  // namespace game
