#pragma once
// The player's own settings and records: app-wide stored keys beside the game's progress, under
// the "app." prefix (docs/STORE.md). No rule of the game reads them.
#include <string_view>

namespace game::appkey {
// Settings. Switches on by default are ints 1 on / 0 off, missing = on; those off by default are
// 1 on / 0 or missing off.
inline constexpr std::string_view kEffects = "app.effects";            // sound effects, default on
inline constexpr std::string_view kMusic = "app.music";                // music, default on
inline constexpr std::string_view kVibration = "app.vibration";        // default on
inline constexpr std::string_view kReduceMotion = "app.reduceMotion";  // default off
inline constexpr std::string_view kHighContrast = "app.highContrast";  // default off
// 0 or missing: not asked yet, 1 yes, 2 no (read by the analytics uploader).
inline constexpr std::string_view kAnalyticsConsent = "app.analyticsConsent";

// Records, all ints unless noted; missing reads 0 (nothing achieved yet).
inline constexpr std::string_view kBestLevel = "app.records.bestLevel";          // highest level started
inline constexpr std::string_view kBossesBeaten = "app.records.bossesBeaten";    // boss levels won
inline constexpr std::string_view kCoinsEarned = "app.records.coinsEarned";      // coins gained, purchases not taken off
inline constexpr std::string_view kLongestStreak = "app.records.longestStreak";  // most wins in a row
inline constexpr std::string_view kStreak = "app.records.streak";                // wins in a row now
inline constexpr std::string_view kFastestBoss = "app.records.fastestBoss";      // float seconds, missing: none yet
inline constexpr std::string_view kFastestBossLevel = "app.records.fastestBossLevel";  // the level of that fight
}  // namespace game::appkey
