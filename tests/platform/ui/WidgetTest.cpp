// Slider ranges and image fill amounts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"

namespace gc {
namespace {

// Min, max and value go in that order, and the later steps depend on the earlier ones. In the
// health bar case the maximum becomes 250 before 175 is set, giving 175 / 250 = 0.7; set first,
// 175 would have been cut to 1.
TEST(UiSlider, ValueStaysInsideTheRange) {
    // Each case starts from a fresh 0..1 slider holding 0.5, then sets min, max, value in turn
    // (NaN = leave as is).
    const float keep = std::nanf("");
    struct Case {
        const char* what;
        float min, max, value;
        float expectValue, expectNormalized;
    };
    // Widening to -10..10 leaves 0.5 alone but moves its normalized place to (0.5 + 10) / 20 =
    // 0.525. An empty or reversed range has no usable length to divide by, so the value sits at
    // the minimum and the normalized value is 0.
    const Case cases[] = {
        {"inside", keep, keep, 0.25f, 0.25f, 0.25f},
        {"above the maximum", keep, keep, 3, 1, 1},
        {"below the minimum", keep, keep, -2, 0, 0},
        {"maximum lowered under the value", keep, 0.2f, keep, 0.2f, 1},
        {"minimum raised over the value", 0.8f, keep, keep, 0.8f, 0},
        {"wider range keeps the value", -10, 10, keep, 0.5f, 0.525f},
        {"health bar", 0, 250, 175, 175, 0.7f},
        {"empty range", 3, 3, 7, 3, 0},
        {"reversed ends", 5, 2, 10, 5, 0},
    };
    Engine engine;
    for (const Case& c : cases) {
        GameObject* o = engine.world().CreateObject(c.what);
        auto* s = o->AddComponent<UiSlider>();
        s->SetValue(0.5f);
        // NaN is unequal even to itself, so comparing with keep would not find the fields to skip.
        if (!std::isnan(c.min)) s->SetMinValue(c.min);
        if (!std::isnan(c.max)) s->SetMaxValue(c.max);
        if (!std::isnan(c.value)) s->SetValue(c.value);
        EXPECT_FLOAT_EQ(s->value(), c.expectValue) << c.what;
        EXPECT_FLOAT_EQ(s->normalizedValue(), c.expectNormalized) << c.what;
    }
}

TEST(UiSlider, FillImageFollowsTheNormalizedValue) {
    Engine engine;
    GameObject* o = engine.world().CreateObject("Bar");
    auto* fill = engine.world().CreateObject("Fill", &o->transform())->AddComponent<UiImage>();
    fill->fillMethod = FillMethod::Horizontal;
    auto* s = o->AddComponent<UiSlider>();
    s->fillImage = fill;
    s->SetMaxValue(40);
    s->SetValue(10);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    s->SetMaxValue(5);  // re-clamped to the new maximum: full
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    // 0.4 of the range 0..5 left by the line above is 2.
    s->SetNormalizedValue(0.4f);
    EXPECT_FLOAT_EQ(s->value(), 2);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.4f);
    // The test leaves fillImage set, so the slider has to cope with a target that has gone.
    engine.world().Destroy(fill->gameObject());
    engine.Frame(1.0f / 60);
    s->SetValue(1);  // a destroyed fill image is simply left out
    EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST(UiImage, FillAmountIsClampedOnSet) {
    UiImage img;
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}};
    for (auto [in, out] : cases) {
        img.SetFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
}

}  // namespace
}  // namespace gc
