#pragma once
// The engine's one seedable generator: same seed and input give the same run.
#include <cstdint>

#include "platform/core/Math.h"

namespace gc {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Integer in [a, b): the upper bound is excluded. Returns a when b <= a.
    int Range(int a, int b);
    // Float in [a, b]: both bounds included.
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }
    Vec3 InsideUnitSphere();

private:
    uint64_t s_[2];
};

// Draws from the running engine's generator.
class Random {
public:
    static int Range(int a, int b);
    static float Range(float a, float b);
    static float Value();
    static Vec3 InsideUnitSphere();
};

}  // namespace gc
