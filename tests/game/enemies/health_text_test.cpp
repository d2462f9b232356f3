/*
 * Checks that block health turns into the shortest text that still reads back as the same float,
 * with whole numbers shown without a decimal point.
 */
#include <gtest/gtest.h>

#include "game/enemies/EnemyBlock.h"

namespace game {
namespace {

TEST(HealthText, IsTheShortestRoundTripFormWithAPoint) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12, "12"}, {2.5f, "2.5"}, {-2, "-2"}, {0, "0"}, {0.1f, "0.1"}, {-0.5f, "-0.5"},
        {1234567, "1234567"}, {16.75f, "16.75"}, {1.0f / 3, "0.33333334"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(block::HealthText(c.value), c.text) << c.value;
        // Exact equality is intended: 0.33333334 has just enough digits to give back the float
        // nearest to 1/3.
        EXPECT_EQ(std::stof(block::HealthText(c.value)), c.value) << "reads back the same float";
    }
}

}  // namespace
}  // namespace game
