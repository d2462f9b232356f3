// The daily challenge's part that reads and writes the bound store: a try's keys and the
// records. (DailyChallenge.cpp derives the day and stands alone, for the service too.)
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/level/DailyChallenge.h"
#include "game/state/stored_progress.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {
using gc::StoredSettings;

// Uses the shortest decimal form that reads back as the same float, whatever the locale, so a
// count of 3.0 becomes "3" with no trailing zeros. A failed conversion gives an empty string.
std::string CountText(float count) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, count);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

constexpr int kPriceStep = 3;  // as the shop raises a price
constexpr float kFastestFireRate = 0.09f;

}  // namespace

// Overwrites the keys of the previous try. Counts, fire rate and damage are built up purchase by
// purchase because the last two depend on the values passed on the way; prices rise evenly, so one
// multiplication is enough.
void ApplyDailyKeys(const DailyChallenge& c) {
    const LevelProgress at = ProgressAtLevel(c.level);
    StoredSettings::SetInt(key::kLevelCount, at.levelCount);
    StoredSettings::SetInt(key::kLevelPower, at.levelPower);
    StoredSettings::SetInt(key::kBoss, at.boss);
    // The remainder is 0, 1 or 2, so a day's background follows from its seed alone.
    StoredSettings::SetInt(key::kBackGround, static_cast<int>(c.seed % 3));
    StoredSettings::SetInt(key::kCoin, 0);
    StoredSettings::SetInt(key::kLevel, key::kLevelSeed);

    // Each purchase as the shop makes it: price + 3, count + step, the value's text, and what
    // the upgrade changes (fire rate while above the fastest, a damage point every 100 %).
    float armorCount = key::kArmorCountSeed, fireRate = key::kFireRateSeed;
    for (int i = 0; i < c.armor; ++i) {
        armorCount += 1.0f;
        // The rate is recomputed from the count, and the check sees the rate before this purchase,
        // so the last change may pass the limit: a count of 13 gives 0.11, 14 gives 0.08, and
        // later purchases leave it there.
        if (fireRate > kFastestFireRate) fireRate = armorCount / -100.0f * 3.0f + 0.5f;
    }
    float powerCount = key::kPowerCountSeed, damage = key::kDamageSeed;
    for (int i = 0; i < c.power; ++i) {
        powerCount += 10.0f;
        // Going from 190 to 200 adds a point, from 200 to 210 none. The exact comparison relies on
        // whole counts, which steps of 10 keep exact in a float.
        if (std::fmod(powerCount, 100.0f) == 0.0f) damage += 1.0f;
    }
    float staminaCount = key::kStaminaCountSeed;
    for (int i = 0; i < c.stamina; ++i) staminaCount += 10.0f;

    StoredSettings::SetInt(key::kArmor, key::kArmorSeed + kPriceStep * c.armor);
    StoredSettings::SetFloat(key::kArmorCount, armorCount);
    // With no purchase the seed's own text is stored, not one formatted from the count.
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

void DailyRecords::NoteTry(DailyDate date, DailyDate today) {
    const std::string d = date.Text();
    if (StoredSettings::GetString(kBestDate) != d) {
        // A new day's records replace the last day's: only the day being played is kept.
        StoredSettings::SetString(kBestDate, d);
        StoredSettings::SetInt(kTries, 0);
        // Zero would read as a decided loss; Best takes anything other than 0 or 1 as no result.
        StoredSettings::SetInt(kBestWon, -1);  // no decided try yet
        StoredSettings::SetInt(kBestFrames, 0);
        StoredSettings::SetFloat(kBestPercent, 0);
        StoredSettings::SetString(kBestReplay, "");
    }
    StoredSettings::SetInt(kTries, SaturatingAdd(StoredSettings::GetInt(kTries), 1));
    if (date.day != today.day) return;  // an earlier day's challenge counts no day played
    const int t = static_cast<int>(today.day);
    const bool known = StoredSettings::HasKey(kLastDay);
    const int last = StoredSettings::GetInt(kLastDay);
    if (known && last == t) return;
    // With last day 100 and a streak of 4, a try on day 101 gives 5, while one on day 102, or on
    // day 99 after the clock went back, gives 1.
    const int streak = known && last == t - 1 ? SaturatingAdd(StoredSettings::GetInt(kStreak), 1) : 1;
    StoredSettings::SetInt(kLastDay, t);
    StoredSettings::SetInt(kStreak, streak);
    StoredSettings::SetInt(kBestStreak, std::max(streak, StoredSettings::GetInt(kBestStreak)));
}

// The date is checked first because the store holds a single day; another day's result must not be
// returned for this one.
std::optional<DailyResult> DailyRecords::Best(DailyDate date) {
    if (StoredSettings::GetString(kBestDate) != date.Text()) return std::nullopt;
    const int won = StoredSettings::GetInt(kBestWon);
    if (won != 0 && won != 1) return std::nullopt;
    DailyResult r;
    r.won = won == 1;
    r.frames = StoredSettings::GetInt(kBestFrames);
    r.percent = StoredSettings::GetFloat(kBestPercent);
    return r;
}

// The day's first decided try is kept even when it is a loss, since Best is then still empty.
// Later ones must beat the stored result, and result and replay are replaced together so that they
// describe the same try.
bool DailyRecords::NoteResult(DailyDate date, const DailyResult& r, const std::string& replayText) {
    if (StoredSettings::GetString(kBestDate) != date.Text()) return false;  // NoteTry comes first
    const auto best = Best(date);
    if (best && !r.Beats(*best)) return false;
    StoredSettings::SetInt(kBestWon, r.won ? 1 : 0);
    StoredSettings::SetInt(kBestFrames, r.frames);
    // A win is stored as 100 whatever percentage the caller passed.
    StoredSettings::SetFloat(kBestPercent, r.won ? 100.0f : r.percent);
    StoredSettings::SetString(kBestReplay, replayText);
    return true;
}

int DailyRecords::Tries(DailyDate date) {
    return StoredSettings::GetString(kBestDate) == date.Text() ? StoredSettings::GetInt(kTries) : 0;
}

// A missed day is noticed on reading, not written back: with last day 100, the stored streak still
// counts on day 101, when that day's try may yet come, and reads as 0 on day 102.
int DailyRecords::Streak(DailyDate today) {
    if (!StoredSettings::HasKey(kLastDay)) return 0;
    const int last = StoredSettings::GetInt(kLastDay);
    return last == today.day || last == today.day - 1 ? StoredSettings::GetInt(kStreak) : 0;
}

int DailyRecords::BestStreak() { return StoredSettings::GetInt(kBestStreak); }

}  // namespace game
