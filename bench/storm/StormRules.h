#pragma once
// The storm's constants and its random sequence. They mirror the peers' workload so that the
// counts of all three implementations can be compared frame for frame.
#include <cstdint>

namespace gc::storm {

constexpr float kDt = 0.02f;
constexpr float kGravityY = -20.0f;
constexpr float kBulletRadius = 0.15f;
constexpr float kBulletSpeed = 30.0f;
constexpr int kBulletLifeSteps = 125;  // 2.5 s
constexpr float kShooterY = 1.0f;
constexpr double kShooterAmplitude = 4.0;
constexpr double kVolleyHalfWidth = 0.6;
constexpr float kBounceVy = 12.0f;
constexpr float kWallPush = 3.0f;  // mass 1: a velocity change
constexpr int kHealth0 = 40;
constexpr int kMaxGeneration = 2;
constexpr int kInitialBlocks = 30;
constexpr int kWaveBelow = 10;
constexpr int kWaveSize = 20;
constexpr double kTimerSeconds = 3.0;
constexpr uint32_t kSeed = 12345;

// xorshift32 (13/17/5); unit() takes the top 24 bits.
struct XorShift32 {
    uint32_t s = kSeed;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double Unit() { return static_cast<double>(Next() >> 8) / 16777216.0; }
};

// A volley is due in frames where floor(2n / 5) steps up: every 0.05 s.
constexpr bool VolleyDue(long long frame) { return (2 * frame) / 5 > (2 * (frame - 1)) / 5; }

}  // namespace gc::storm
