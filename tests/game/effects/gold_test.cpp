// Gold pieces' first-frame launch and the follower that stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/AppRuntime.h"
#include "game/effects/GoldScript.h"
#include "game/effects/LerpPosition.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"

namespace game {
namespace {

// GoldScript gives its body a velocity on the piece's first frame, to the side kept in
// randomCount, and leaves it alone afterwards. The tests run that on bare pieces, whose body is
// wired by hand here, and then on a clone of the Gold template in a started runtime, where the
// piece also falls. The last test holds LerpPosition to leaving its object in place.
GoldScript* GoldPiece(gc::Engine& engine, int forceCount) {
    gc::GameObject* piece = engine.world().CreateObject("Gold");
    auto* gold = piece->AddComponent<GoldScript>();
    gold->rb = piece->AddComponent<gc::RigidBody>();
    gold->forceCount = forceCount;
    return gold;
}

// Each expected speed is forceCount times the real frame times the time scale: 300 / 60 * 1.2 = 6,
// and 300 * 0.25 * 1.2 = 90 for the long frame, which is therefore not capped.
TEST(GoldScript, LaunchesDiagonallyToTheDrawnSideScaledByTheFirstFramesStep) {
    struct Case {
        const char* name;
        float timeScale;
        float realFrame;  // the first frame, before scaling
        int forceCount;
        float expected;   // |vx| = vy
    };
    const Case cases[] = {
        {"a 1/60 s frame at the game's time scale", 1.2f, 1.0f / 60, 300, 6},
        {"a 1/60 s frame at time scale 1", 1, 1.0f / 60, 300, 5},
        {"a long frame", 1.2f, 0.25f, 300, 90},
        {"a paused frame", 0, 1.0f / 60, 300, 0},
        {"no force", 1.2f, 1.0f / 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gc::Engine engine;
        engine.time().timeScale = c.timeScale;
        GoldScript* gold = GoldPiece(engine, c.forceCount);
        engine.Frame(c.realFrame);
        ASSERT_TRUE(gold->randomCount == GoldScript::kRight || gold->randomCount == GoldScript::kLeft);
        // The side is drawn at random, so the sign is taken from the piece and not assumed.
        float side = gold->randomCount == GoldScript::kRight ? 1.0f : -1.0f;
        gc::Vec3 v = gold->rb->velocity();
        EXPECT_NEAR(v.x, side * c.expected, 1e-4f);
        EXPECT_NEAR(v.y, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(v.z, 0);
    }
}

TEST(GoldScript, BothSidesAreDrawnAndTheLaunchHappensOnce) {
    gc::Engine engine;
    engine.time().timeScale = 1.2f;
    std::set<int> sides;
    // If both sides are equally likely, forty pieces all going one way has a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        GoldScript* gold = GoldPiece(engine, 300);
        engine.Frame(1.0f / 60);
        sides.insert(gold->randomCount);
        // Overwriting the launch velocity makes a second launch visible: it would replace or add
        // to this value on the next frame.
        gold->rb->SetVelocity({0, -1, 0});
        engine.Frame(1.0f / 60);
        EXPECT_EQ(gold->rb->velocity(), (gc::Vec3{0, -1, 0})) << "only the first frame launches";
    }
    EXPECT_EQ(sides, (std::set<int>{GoldScript::kRight, GoldScript::kLeft}));
}

TEST(GoldScript, TheGoldTemplateFliesOffAndFalls) {
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    std::string err;
    ASSERT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    engine.time().timeScale = 1.2f;
    gc::GameObject* tmpl = engine.world().LoadTemplate("Gold");
    ASSERT_NE(tmpl, nullptr);
    gc::GameObject* piece = engine.world().Clone(*tmpl, gc::Vec3{0, 2, 0});
    auto* gold = piece->GetComponent<GoldScript>();
    ASSERT_NE(gold, nullptr);
    // The clone must refer to its own body; a reference still pointing at the template's would
    // leave the piece without a launch.
    ASSERT_EQ(gold->rb.Get(), piece->GetComponent<gc::RigidBody>());
    engine.Frame(1.0f / 60);
    gc::Vec3 v = gold->rb->velocity();
    // The tolerance is far wider than for the bare pieces, which leaves room for a step of gravity
    // in the launch frame.
    EXPECT_NEAR(std::fabs(v.x), 6, 0.2f);
    EXPECT_NEAR(v.y, 6, 0.2f);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
    EXPECT_LT(gold->rb->velocity().y, v.y) << "gravity takes over";
    // Sixty frames at scale 1.2 are 1.2 s of game time, so about 6 units a second carries the
    // piece some 7 units sideways.
    EXPECT_GT(std::fabs(piece->transform().position().x), 3);
    runtime.Stop();
}

TEST(LerpPosition, StaysWhereItIsWithOrWithoutATarget) {
    gc::Engine engine;
    // The log is shared by the whole process, so lines from earlier tests would otherwise fail the
    // last check.
    gc::Log::Clear();
    gc::GameObject* target = engine.world().CreateObject("Target");
    target->transform().SetPosition({3, 4, 0});
    gc::GameObject* a = engine.world().CreateObject("Follower");
    a->transform().SetPosition({-1, 2, 0});
    auto* follow = a->AddComponent<LerpPosition>();
    follow->target = target;
    follow->offset = {0, 1, 0};
    gc::GameObject* b = engine.world().CreateObject("Loose");
    b->AddComponent<LerpPosition>();

    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
    // Following would have pulled it from (-1, 2, 0) towards the target plus offset, (3, 5, 0).
    EXPECT_EQ(a->transform().position(), (gc::Vec3{-1, 2, 0}));
    EXPECT_EQ(b->transform().position(), gc::Vec3{});
    EXPECT_TRUE(gc::Log::Lines().empty()) << "an unset target is not an error";
}

}  // namespace
}  // namespace game
