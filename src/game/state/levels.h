#pragma once
// The rules a level number follows, with nothing of the engine, so the service reads them as
// the game does.
namespace game {

inline constexpr int kBossLevelEvery = 5;   // every fifth level is a boss level
inline constexpr int kLevelPowerStep = 10;  // the health budget each won level adds

constexpr bool IsBossLevel(int level) { return level % kBossLevelEvery == 0; }

}  // namespace game
