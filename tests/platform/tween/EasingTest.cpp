// Easing curves and their names.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/tween/Easing.h"

namespace gc {
namespace {

TEST(Easing, NamesResolveInTheCommonSpellings) {
    struct Case {
        const char* name;
        Easing expected;
    };
    // Direction may come before or after the curve, "ease" may lead, "quadratic" means Quad, and
    // case does not matter: "cubicinout" gives CubicInOut.
    const Case cases[] = {
        {"Linear", Easing::Linear},        {"QuadOut", Easing::QuadOut},
        {"OutQuad", Easing::QuadOut},      {"easeOutQuad", Easing::QuadOut},
        {"quadraticInOut", Easing::QuadInOut}, {"InCubic", Easing::CubicIn},
        {"cubicinout", Easing::CubicInOut}, {"OutBack", Easing::BackOut},
        {"ElasticOut", Easing::ElasticOut}, {"OutBounce", Easing::BounceOut},
        {"InOutSine", Easing::SineInOut},  {"QuadIn", Easing::QuadIn},
    };
    for (const Case& c : cases) EXPECT_EQ(easing::FromName(c.name), c.expected) << c.name;
    // Each curve's own name must lead back to it. The loop takes SineInOut as the last enumerator,
    // so a curve added after it would not be covered here.
    for (int i = 0; i <= static_cast<int>(Easing::SineInOut); ++i) {
        auto e = static_cast<Easing>(i);
        EXPECT_EQ(easing::FromName(easing::Name(e)), e);
    }
}

TEST(Easing, UnknownNameLogsAndFallsBackToTheDefault) {
    Log::Clear();
    EXPECT_EQ(easing::FromName("Wobbly"), easing::kDefault);
    EXPECT_EQ(easing::kDefault, Easing::QuadOut);
    EXPECT_EQ(Log::Lines().size(), 1u);
    // Set to something other than the default, so the check below shows that a failed lookup
    // leaves the output untouched.
    Easing e = Easing::Linear;
    EXPECT_FALSE(easing::TryFromName("Wobbly", e));
    EXPECT_EQ(e, Easing::Linear);
}

TEST(Easing, CurvesAreAnchoredAndShaped) {
    for (int i = 0; i <= static_cast<int>(Easing::SineInOut); ++i) {
        auto e = static_cast<Easing>(i);
        // Compared exactly, not nearly, since tweens rely on landing on their end value. An input
        // of 2, past the end, must also give 1.
        EXPECT_EQ(easing::Apply(e, 0), 0.0f) << easing::Name(e);
        EXPECT_EQ(easing::Apply(e, 1), 1.0f) << easing::Name(e);
        EXPECT_EQ(easing::Apply(e, 2), 1.0f) << easing::Name(e);
    }
    EXPECT_FLOAT_EQ(easing::Apply(Easing::Linear, 0.3f), 0.3f);
    // Worked at 0.5: QuadIn is 0.5 squared, 0.25; QuadOut is 1 - 0.25 = 0.75; CubicOut is 1 -
    // 0.125 = 0.875.
    EXPECT_FLOAT_EQ(easing::Apply(Easing::QuadIn, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(easing::Apply(Easing::QuadOut, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(easing::Apply(Easing::CubicOut, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(easing::Apply(Easing::SineInOut, 0.5f), 0.5f);
    EXPECT_GT(easing::Apply(Easing::BackOut, 0.7f), 1.0f);  // overshoots
    EXPECT_GT(easing::Apply(Easing::ElasticOut, 0.2f), 1.0f);
    // 1 / 2.75 is about 0.364, so the curve touches 1 long before its end.
    EXPECT_FLOAT_EQ(easing::Apply(Easing::BounceOut, 1 / 2.75f), 1.0f);  // first bounce lands
}

}  // namespace
}  // namespace gc
