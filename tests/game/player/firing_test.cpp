// The three fire modes, the shot interval and the decided level.
#include <gtest/gtest.h>

#include <cctype>

#include "VehicleFixture.h"

namespace game::testing {
namespace {

// One expected bullet. Its position is read at the end of the frame that fired it and must still
// equal the fire point.
struct Shot {
    std::string clone;
    gc::Vec3 position;
    gc::Vec3 movement;
};

// One row of the mode table: the flags and multi are the vehicle's state before the frame, the two
// lists what the volley must leave. The lists may differ in length, as split fires three bullets
// with two muzzle effects.
struct ModeCase {
    const char* label;
    bool isStart, isFire, isSplipShot;
    int multi;
    std::vector<Shot> shots;           // in firing order
    std::vector<gc::Vec3> muzzles;     // in order
};

// Vehicle at (0, 1.8, 0); fire points as laid out by the fixture.
const gc::Vec3 kCentre{0, 2.8f, 0}, kMulti1{-0.5f, 2.8f, 0}, kMulti2{0.5f, 2.8f, 0};
const gc::Vec3 kSplitLeft{-0.3f, 2.9f, 0}, kSplitRight{0.3f, 2.9f, 0}, kMultiExtra{0, 3.1f, 0};
const gc::Vec3 kSlowUp{0, kSlowBulletSpeed, 0}, kFastUp{0, kFastBulletSpeed, 0};

// Compared with each other, the rows give the rules: the normal shot needs isStart while
// multi-shot and split do not, a second pick-up adds a slow bullet without a muzzle effect, and
// split wins when both flags are set. Split's side bullets move 0.4 sideways for each 1 up. The
// order must match kModeNames.
const std::vector<ModeCase> kModes = {
    {"normal", true, false, false, 0, {{"Slow(Clone)", kCentre, kSlowUp}}, {kCentre}},
    {"normal waits for the start", false, false, false, 0, {}, {}},
    {"multi-shot, one pick-up", true, true, false, 1,
     {{"Fast(Clone)", kMulti1, kFastUp}, {"Fast(Clone)", kMulti2, kFastUp}}, {kMulti1, kMulti2}},
    {"multi-shot, two pick-ups", true, true, false, 2,
     {{"Fast(Clone)", kMulti1, kFastUp}, {"Fast(Clone)", kMulti2, kFastUp}, {"Slow(Clone)", kMultiExtra, kSlowUp}},
     {kMulti1, kMulti2}},
    {"multi-shot before the start", false, true, false, 1,
     {{"Fast(Clone)", kMulti1, kFastUp}, {"Fast(Clone)", kMulti2, kFastUp}}, {kMulti1, kMulti2}},
    {"split", true, false, true, 0,
     {{"Slow(Clone)", kCentre, kSlowUp},
      {"Slow(Clone)", kSplitLeft, {-0.4f * kSlowBulletSpeed, kSlowBulletSpeed, 0}},
      {"Slow(Clone)", kSplitRight, {0.4f * kSlowBulletSpeed, kSlowBulletSpeed, 0}}},
     {kSplitLeft, kSplitRight}},
    {"split overrides multi-shot, before the start too", false, true, true, 2,
     {{"Slow(Clone)", kCentre, kSlowUp},
      {"Slow(Clone)", kSplitLeft, {-0.4f * kSlowBulletSpeed, kSlowBulletSpeed, 0}},
      {"Slow(Clone)", kSplitRight, {0.4f * kSlowBulletSpeed, kSlowBulletSpeed, 0}}},
     {kSplitLeft, kSplitRight}},
};

void ExpectNear(gc::Vec3 a, gc::Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class FireModeTest : public VehicleTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FireModeTest, OneVolleyLeavesItsBulletsAndMuzzleEffects) {
    const ModeCase& m = GetParam();
    pm->isStart = m.isStart;
    pm->isFire = m.isFire;
    pm->isSplipShot = m.isSplipShot;
    pm->multi = m.multi;
    input.next.fire1 = true;
    // One frame is enough for a volley, since nextFire starts at 0, and too short for a second
    // one.
    Frames(1);

    auto bullets = Bullets();
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(bullets.size(), m.shots.size());
    for (size_t i = 0; i < bullets.size(); ++i) {
        EXPECT_EQ(bullets[i]->gameObject()->name(), m.shots[i].clone) << i;
        ExpectNear(bullets[i]->transform()->position(), m.shots[i].position, "position " + std::to_string(i));
        ExpectNear(bullets[i]->_movement, m.shots[i].movement, "movement " + std::to_string(i));
    }
    auto muzzles = MuzzlePositions();
    ASSERT_EQ(muzzles.size(), m.muzzles.size());
    for (size_t i = 0; i < muzzles.size(); ++i) ExpectNear(muzzles[i], m.muzzles[i], "muzzle " + std::to_string(i));
}

// Short, stable names for ctest -R, in the order of kModes; the label stays in the failure
// messages.
const char* const kModeNames[] = {"Normal", "NormalWaits", "Multi1", "Multi2", "MultiEarly", "Split", "SplitOverMulti"};

INSTANTIATE_TEST_SUITE_P(Modes, FireModeTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             const auto& kNames = kModeNames;
                             // A row added without a name gets its index instead, such as Case7
                             // after the seven named ones.
                             if (info.index < std::size(kNames)) return std::string(kNames[info.index]);
                             return "Case" + std::to_string(info.index);
                         });

using FiringTest = VehicleTest;

TEST_F(FiringTest, MuzzleEffectsEndAfterOneSecond) {
    pm->isStart = true;
    input.next.fire1 = true;
    Frames(1);
    ASSERT_EQ(MuzzlePositions().size(), 1u);
    // Held down, fire1 would start another volley about 0.5 s later, and its muzzle effect would
    // upset the count.
    input.next.fire1 = false;
    Frames(49);  // 0.98 s after the volley
    EXPECT_EQ(MuzzlePositions().size(), 1u);
    Frames(1);
    EXPECT_TRUE(MuzzlePositions().empty());
}

TEST_F(FiringTest, AFrameAtExactlyNextFireWaitsOneMoreFrame) {
    pm->isStart = true;
    input.next.fire1 = true;
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_FLOAT_EQ(pm->nextFire, static_cast<float>(engine.time().time) + 0.5f);

    // Makes the next frame's time equal to nextFire. The vehicle fires only once the time is past
    // it, so the shot comes one frame, 0.02 s, later.
    pm->nextFire = NextFrameTime();
    Frames(1);
    EXPECT_EQ(Bullets().size(), 1u);
    Frames(1);
    EXPECT_EQ(Bullets().size(), 2u);
}

TEST_F(FiringTest, ShotsFollowTheStoredRateHeldFromTheFirstRunningFrame) {
    gc::StoredSettings::SetFloat(key::kFireRate, 0.1f);
    pm->isStart = true;
    input.next.fire1 = true;
    Frames(1);  // nextFire starts at 0: the first running frame fires
    EXPECT_EQ(Bullets().size(), 1u);
    Frames(4);  // 0.08 s later: still inside the interval
    EXPECT_EQ(Bullets().size(), 1u);
    // At 0.10 s after the first shot the time sits on the boundary, where rounding could decide.
    // At 0.12 s it is past it, and a third shot is not due before 0.2 s.
    Frames(2);
    EXPECT_EQ(Bullets().size(), 2u);
    EXPECT_FLOAT_EQ(pm->fireRate, 0.1f);
}

TEST_F(FiringTest, ADecidedLevelFiresInNoMode) {
    struct Flags {
        bool isFire, isSplipShot;
    };
    pm->isStart = true;
    pm->final = true;
    pm->multi = 2;
    input.next.fire1 = true;
    for (Flags f : {Flags{false, false}, Flags{true, false}, Flags{false, true}, Flags{true, true}}) {
        pm->isFire = f.isFire;
        pm->isSplipShot = f.isSplipShot;
        // Thirty frames are 0.6 s, longer than the default 0.5 s interval, so each pair of flags
        // has time for a shot if one were allowed.
        Frames(30);
    }
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(MuzzlePositions().empty());
}

TEST_F(FiringTest, NothingFiresWhileFire1IsReleased) {
    pm->isStart = true;
    // With fire1 held, the first of these frames would already fire.
    Frames(30);
    EXPECT_TRUE(Bullets().empty());
}

}  // namespace
}  // namespace game::testing
