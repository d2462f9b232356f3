#pragma once
// The stored-progress keys: names, types and seeds. The names, types and seeds are the
// persisted format, so a store written by an earlier build must keep reading the same way.
// Scripts read and write the store directly at each use; nothing here caches a value.
#include <algorithm>
#include <climits>
#include <string_view>

#include "game/state/levels.h"
#include "platform/store/StoredSettings.h"

namespace game::key {

// --- int keys ---
inline constexpr std::string_view kLevelCount = "levelCount";  // level number, from 1
inline constexpr int kLevelCountSeed = 1;
inline constexpr std::string_view kLevelPower = "levelPower";  // health budget of the level
inline constexpr int kLevelPowerSeed = 4;
inline constexpr std::string_view kBoss = "Boss";  // 1-based boss for the next boss level
inline constexpr int kBossSeed = 1;
inline constexpr std::string_view kBackGround = "BackGround";  // active background index
inline constexpr int kBackGroundSeed = 0;
inline constexpr std::string_view kCoin = "Coin";  // coin balance; never seeded, missing reads 0
inline constexpr std::string_view kLevel = "Level";  // build index of the game scene
inline constexpr int kLevelSeed = 1;                 // written whenever the key reads 0
inline constexpr std::string_view kArmor = "Armor";  // upgrade prices
inline constexpr int kArmorSeed = 1;
inline constexpr std::string_view kPower = "Power";
inline constexpr int kPowerSeed = 1;
inline constexpr std::string_view kStamina = "Stamina";
inline constexpr int kStaminaSeed = 1;

// --- float keys ---
inline constexpr std::string_view kFireRate = "FireRate";  // seconds between two shots
inline constexpr float kFireRateSeed = 0.5f;
inline constexpr std::string_view kDamage = "Damage";  // damage of one bullet
inline constexpr float kDamageSeed = 1.0f;
inline constexpr std::string_view kArmorCount = "ArmorCount";  // shots per second shown
inline constexpr float kArmorCountSeed = 4.0f;
inline constexpr std::string_view kPowerCount = "PowerCount";  // percent
inline constexpr float kPowerCountSeed = 100.0f;
inline constexpr std::string_view kStaminaCount = "StaminaCount";  // percent, shown only
inline constexpr float kStaminaCountSeed = 100.0f;

// --- string keys ---
inline constexpr std::string_view kArmorText = "ArmorText";
inline constexpr std::string_view kArmorTextSeed = "4 pbs";  // sic: later texts say " bps"
inline constexpr std::string_view kPowerText = "PowerText";
inline constexpr std::string_view kPowerTextSeed = "100%";
inline constexpr std::string_view kStaminaText = "StaminaText";
inline constexpr std::string_view kStaminaTextSeed = "100%";

}  // namespace game::key

namespace game {

// Seeding writes the default only when the key is missing, so a stored value (even 0) is
// never overwritten.
inline void SeedInt(std::string_view key, int seed) {
    if (!gc::StoredSettings::HasKey(key)) gc::StoredSettings::SetInt(key, seed);
}
inline void SeedFloat(std::string_view key, float seed) {
    if (!gc::StoredSettings::HasKey(key)) gc::StoredSettings::SetFloat(key, seed);
}
inline void SeedString(std::string_view key, std::string_view seed) {
    if (!gc::StoredSettings::HasKey(key)) gc::StoredSettings::SetString(key, seed);
}
// "Level" is the exception: 0 means never set, so a stored 0 is replaced too.
inline void SeedLevel() {
    if (gc::StoredSettings::GetInt(key::kLevel) == 0) gc::StoredSettings::SetInt(key::kLevel, key::kLevelSeed);
}

// The one path by which the game reads its stored progress. A value no play can reach is read
// as the key's seed, with one log line for that key; the stored value itself is left as it is.
// Out of reach: a "levelCount" below 1 or beyond kMaxLevelCount, a "Boss" below 1, a "FireRate"
// that is not a number of seconds in (0, kMaxFireRate], a "Damage" that is not positive and
// finite. A key of another type reads as its type's zero first, so it falls under the same rule;
// a missing key reads as its type's zero, as ever.
int StoredInt(std::string_view key);
float StoredFloat(std::string_view key);

// The last level whose "levelPower" (4 + 10 per level) still fits an int. A player would need
// years of play without a pause to get there; "levelCount" never advances past it.
inline constexpr int kMaxLevelCount = (2147483647 - key::kLevelPowerSeed) / kLevelPowerStep + 1;
// Longer than a minute between two shots leaves a level unwinnable.
inline constexpr float kMaxFireRate = 60.0f;

// Stored-int arithmetic: sums stop at the int limits instead of wrapping round.
inline int SaturatingAdd(int a, long long b) {
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}

// Whether the stored level is a boss level; read afresh at each test.
inline bool IsBossLevel() { return IsBossLevel(StoredInt(key::kLevelCount)); }

// The stored progress of a player who reaches level n (1 to kMaxLevelCount) by winning every
// level before it at the first try: each win adds kLevelPowerStep to "levelPower", each boss
// level played moves "Boss" on by one.
struct LevelProgress {
    int levelCount = key::kLevelCountSeed;
    int levelPower = key::kLevelPowerSeed;
    int boss = key::kBossSeed;
};
constexpr LevelProgress ProgressAtLevel(int n) {
    return {n, key::kLevelPowerSeed + kLevelPowerStep * (n - 1), key::kBossSeed + (n - 1) / kBossLevelEvery};
}

}  // namespace game
