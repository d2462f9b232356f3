// Tweens: end values, callbacks, easing, destroyed targets, game-time freezing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace gc {
namespace {

constexpr float kFrame = 1.0f / 60;

// The member order matters: the tween system is built on the engine, so it must be declared after
// it, and is then also destroyed before it. Constructing it is all the setup tweens need; from
// then on engine.Frame steps them.
struct TweenFixture : ::testing::Test {
    Engine engine;
    TweenSystem tweens{engine};
    GameObject* box = engine.world().CreateObject("Box");

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
};

TEST_F(TweenFixture, TransformTweensLandExactlyOnTheirEndValues) {
    GameObject* parent = engine.world().CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    box->transform().SetParent(&parent->transform(), false);
    GameObject* other = engine.world().CreateObject("Other");

    Tween::ScaleTo(box->transform(), 1.7f, 0.3f).Ease(Easing::ElasticOut);
    Tween::MoveLocal(box->transform(), {0.1f, 0.2f, 0.3f}, 0.5f).Ease(Easing::BackOut);
    Tween::Move(other->transform(), {3.3f, -1.1f, 7.7f}, 0.25f);
    // 10 frames are about 0.17 s, less than the shortest tween's 0.25 s, so all three are still
    // running here.
    Run(10);
    // Midway: started from the current values and not there yet.
    EXPECT_GT(box->transform().localScale().x, 1.0f);
    EXPECT_NE(other->transform().position(), (Vec3{3.3f, -1.1f, 7.7f}));
    Run(30);
    // 40 frames are about 0.67 s, past the longest tween. The comparison is exact on purpose: even
    // the elastic and back curves must finish on the end value itself, not on a rounded result
    // near it.
    EXPECT_EQ(box->transform().localScale(), (Vec3{1.7f, 1.7f, 1.7f}));
    EXPECT_EQ(box->transform().localPosition(), (Vec3{0.1f, 0.2f, 0.3f}));
    // The parent's 10 plus the local 0.1: MoveLocal works in the parent's space. The sum is
    // rounded, hence the tolerance.
    EXPECT_NEAR(box->transform().position().x, 10.1f, 1e-5f);
    EXPECT_EQ(other->transform().position(), (Vec3{3.3f, -1.1f, 7.7f}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, UpdateAndCompletionCallbacks) {
    std::vector<float> values;
    int updates = 0, completions = 0;
    float valueAtCompletion = -1;
    Tween t = Tween::Value(2, 4, 0.1f, [&](float v) { values.push_back(v); })
                  .Ease(Easing::Linear)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] {
                      ++completions;
                      // Read inside the callback to prove the order: the last value, 4, has been
                      // applied before completion is reported.
                      valueAtCompletion = values.back();
                  });
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(values.empty()) << "nothing is applied in the creating call";
    Run(20);
    // 0.1 s at 1/60 s a frame: 6 steps, the last exactly at the end.
    ASSERT_EQ(values.size(), 6u);
    // The first frame already advances the tween: 1/60 s of 0.1 s is a sixth of the way, so about
    // 2.33 on the way from 2 to 4.
    EXPECT_NEAR(values[0], 2 + 2 * (kFrame / 0.1f), 1e-4f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 4.0f);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(valueAtCompletion, 4.0f);
    EXPECT_FALSE(t.IsActive());
    t.Ease(Easing::QuadIn).Kill();  // a finished handle is harmless
}

TEST_F(TweenFixture, DelayAndGetterSetterReadTheStartWhenTheTweenStarts) {
    float x = 0;
    bool done = false;
    Tween::Value([&] { return x; }, [&](float v) { x = v; }, 10, 0.5f)
        .Delay(0.5f)
        .OnComplete([&] { done = true; });
    Run(15);  // 0.25 s: still waiting
    EXPECT_EQ(x, 0);
    x = 6;  // changed before the tween starts: the tween runs from here
    // 31 frames in all are about 0.52 s, just past the 0.5 s delay. The getter is read only then,
    // so the tween starts from 6, and a start value taken at creation would have left x near 0.
    Run(16);
    EXPECT_GT(x, 6);
    EXPECT_LT(x, 10);
    Run(30);
    EXPECT_TRUE(done);
    EXPECT_EQ(x, 10);
}

TEST_F(TweenFixture, DestroyedTargetStopsTheTweenSilently) {
    int calls = 0;
    Tween t = Tween::MoveLocal(box->transform(), {5, 0, 0}, 1)
                  .OnUpdate([&] { ++calls; })
                  .OnComplete([&] { ++calls; });
    float v = 0;
    // A value tween has no object of its own, so Target ties it to the box and it ends when the
    // box does.
    Tween::Value(0, 1, 1, [&](float f) { v = f; }).Target(*box).OnComplete([&] { ++calls; });
    Run(3);
    // One update a frame from the move tween; the value tween would only count on completion.
    EXPECT_EQ(calls, 3);
    engine.world().Destroy(box);  // gone at the end of the next frame, after its tween step
    Run(1);
    EXPECT_EQ(calls, 4);
    // Two seconds, twice both durations: a tween that outlived the box would have completed by now
    // and raised the count.
    Run(120);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_LT(v, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillByTargetEndsOnlyThatObjectsTweens) {
    GameObject* other = engine.world().CreateObject("Other");
    bool completed = false;
    Tween::ScaleTo(box->transform(), 2, 0.2f).OnComplete([&] { completed = true; });
    Tween::MoveLocal(box->transform(), {1, 1, 1}, 0.2f);
    Tween::MoveLocal(other->transform(), {1, 1, 1}, 0.2f);
    Run(2);
    // Kill returns how many tweens it ended, here the scale and the move.
    EXPECT_EQ(Tween::Kill(*box), 2);
    // Taken after the kill: a killed tween leaves its target where it was, neither jumping to the
    // end value nor going back to the start.
    Vec3 scale = box->transform().localScale();
    Run(30);
    EXPECT_FALSE(completed);
    EXPECT_EQ(box->transform().localScale(), scale);
    EXPECT_EQ(other->transform().localPosition(), (Vec3{1, 1, 1}));
}

TEST_F(TweenFixture, TimeScaleZeroFreezesTweens) {
    float v = 0;
    Tween::Value(0, 1, 0.5f, [&](float f) { v = f; });
    Run(6);
    float before = v;
    engine.time().timeScale = 0;
    Run(100);
    EXPECT_EQ(v, before);
    engine.time().timeScale = 1;
    // Together with the 6 frames before the freeze this makes 0.6 s of game time, enough for the
    // 0.5 s tween; the 100 frozen frames count for nothing.
    Run(30);
    EXPECT_EQ(v, 1);
}

TEST_F(TweenFixture, CompletionCallbackMayChainAnotherTween) {
    // The usual "pop up, then settle" chain, started from inside a completion.
    Tween::ScaleTo(box->transform(), 1.5f, 0.1f).OnComplete([this] {
        Tween::ScaleTo(box->transform(), 1.0f, 0.1f).Ease(Easing::BounceOut);
    });
    Run(6);
    // The first tween has just ended and the chained one is already counted as active, but it has
    // applied nothing yet, so the scale is still exactly 1.5.
    EXPECT_EQ(box->transform().localScale().x, 1.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Run(6);
    EXPECT_EQ(box->transform().localScale().x, 1.0f);
}

TEST_F(TweenFixture, ThrowingCallbackEndsOnlyThatTween) {
    float v = 0;
    // The setter throws as soon as a value is applied. The exception must not escape the frame or
    // keep the second tween from reaching its end.
    Tween::Value(0, 1, 0.1f, [](float) { throw std::runtime_error("boom"); });
    Tween::Value(0, 1, 0.1f, [&](float f) { v = f; });
    Run(10);
    EXPECT_EQ(v, 1);
}

TEST(TweenWithoutSystem, CreatingATweenAppliesNothing) {
    Engine engine;
    GameObject* o = engine.world().CreateObject("Box");
    bool called = false;
    // With no tween system on the engine the returned handle is inactive, yet Ease and OnComplete
    // can still be chained on it without effect.
    Tween t = Tween::ScaleTo(o->transform(), 3, 0.1f).Ease(Easing::Linear).OnComplete([&] { called = true; });
    Tween::Value(0, 1, 0.1f, [&](float) { called = true; });
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(o->transform().localScale(), Vec3::One());
    EXPECT_EQ(Tween::Kill(*o), 0);
}

}  // namespace
}  // namespace gc
