/*
 * Runs a seedable generator and shapes its 32-bit output into ranges and points. Random forwards
 * to the current engine's generator, so its callers share one sequence, and an added or dropped
 * draw shifts the results after it.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace gc {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    // SplitMix advances seed by reference, so the two calls give different state words.
    s_[0] = SplitMix(seed);
    s_[1] = SplitMix(seed);
}

uint32_t RandomGenerator::NextU32() {
    // xorshift128+
    uint64_t s1 = s_[0];
    const uint64_t s0 = s_[1];
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((s_[1] + s0) >> 32);
}

int RandomGenerator::Range(int a, int b) {
    // Returns without a draw, so an empty range leaves the sequence where it was.
    if (b <= a) return a;
    // Widened to 64 bits so that b - a cannot overflow. The multiply and shift then scale the
    // draw: with a span of 10, a draw of 2^31 gives 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float RandomGenerator::Range(float a, float b) {
    double u = NextU32() / 4294967295.0;  // [0, 1] inclusive
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

Vec3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        // Draws from the enclosing cube until a point lies in the sphere, about 1.9 tries on
        // average, so the number of draws varies. The braces fix the order x, y, z, which
        // repeatable runs need.
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (Dot(p, p) <= 1.0f) return p;
    }
}

int Random::Range(int a, int b) { return Engine::Current().random().Range(a, b); }
float Random::Range(float a, float b) { return Engine::Current().random().Range(a, b); }
float Random::Value() { return Engine::Current().random().Value(); }
Vec3 Random::InsideUnitSphere() { return Engine::Current().random().InsideUnitSphere(); }

}  // namespace gc
