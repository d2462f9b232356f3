// The browser build prints floats with its own shortest round-trip routine; it must give the
// very text the desktop's std::to_chars gives, or state dumps and labels differ between builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "compat/libcxx13/ShortestFloat.h"

namespace {

std::string Library(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

std::string Ours(float f) {
    char buf[64];
    char* end = gc::compat::ShortestFloatChars(buf, buf + sizeof buf, f);
    return end ? std::string(buf, end) : std::string("<overflow>");
}

TEST(ShortestFloat, PrintsWhatToCharsPrints) {
    const float named[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 2.5f, 100.0f, 1e6f, 1234567.0f,
                           12345678.0f, 1e-4f, 1.5e-5f, 0.001f, 3.4028235e38f, 1.17549435e-38f,
                           1e-45f, 16777216.0f, 16777217.0f, 1.0f / 3.0f, 60.0f, 1.0f / 60.0f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float f : named) EXPECT_EQ(Ours(f), Library(f)) << Library(f);
    // Powers of two and of ten are where the nearest neighbours sit unevenly.
    for (int e = -149; e <= 127; ++e) {
        const float f = std::ldexp(1.0f, e);
        ASSERT_EQ(Ours(f), Library(f)) << "2^" << e;
    }
    for (float f = 1e-38f; f < 1e38f; f *= 10.0f) ASSERT_EQ(Ours(f), Library(f));
    // A spread over every exponent and mantissa pattern, and the whole-number counts labels show.
    for (std::uint64_t bits = 0; bits < 0x7f800000u; bits += 8191) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        ASSERT_EQ(Ours(f), Library(f)) << std::hex << bits;
    }
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(Ours(static_cast<float>(i) * 0.25f), Library(static_cast<float>(i) * 0.25f));
}

TEST(ShortestFloat, RefusesTooSmallABuffer) {
    char buf[3];
    EXPECT_EQ(gc::compat::ShortestFloatChars(buf, buf + sizeof buf, 0.125f), nullptr);
    EXPECT_NE(gc::compat::ShortestFloatChars(buf, buf + sizeof buf, 0.5f), nullptr);
}

}  // namespace
