// The vehicle's first frame, its stored fire rate and its lateral bounds.
#include <gtest/gtest.h>

#include "VehicleFixture.h"

namespace game::testing {
namespace {

using VehicleStateTest = VehicleTest;

TEST_F(VehicleStateTest, FirstFrameSeedsFireRateOnAFreshStore) {
    // Without this an old stored 0.5 could pass for the seed.
    ASSERT_FALSE(gc::StoredSettings::HasKey(key::kFireRate));
    pm->handle->SetActive(true);
    gc::GameObject* freezeUi = engine.world().CreateObject("freezeUi");
    pm->freezeUi = freezeUi;
    vehicle->transform().SetPosition({1.5f, 1.8f, 0});
    // Set away from 1.2, so the value read after the frame must have been written during it.
    engine.time().timeScale = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), 0.5f);
    EXPECT_FLOAT_EQ(pm->fireRate, 0.5f);
    EXPECT_FLOAT_EQ(gc::Time::timeScale(), 1.2f);
    EXPECT_FALSE(freezeUi->activeSelf());
    EXPECT_FLOAT_EQ(pm->oldPositionX, 1.5f);
    // The value is drawn at random, so only its range is checked: 10 is allowed, 20 is not.
    EXPECT_GE(pm->randomsayi, 10);
    EXPECT_LT(pm->randomsayi, 20);
}

TEST_F(VehicleStateTest, AStoredFireRateSurvivesTheSeedAndIsReadEveryFrame) {
    gc::StoredSettings::SetFloat(key::kFireRate, 0.08f);
    Frames(1);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), 0.08f);
    EXPECT_FLOAT_EQ(pm->fireRate, 0.08f);
    gc::StoredSettings::SetFloat(key::kFireRate, 0.2f);  // an Armor purchase mid-level
    Frames(1);
    EXPECT_FLOAT_EQ(pm->fireRate, 0.2f);
}

TEST_F(VehicleStateTest, LateralBoundsClampStrictlyOutsideFiveToFourNinetyNine) {
    struct Case {
        float x, expected;
    };
    for (Case c : {Case{-5.0f, -5.0f}, Case{-5.01f, -4.99f}, Case{5.3f, 4.99f}, Case{5.0f, 5.0f},
                   Case{2.0f, 2.0f}}) {
        vehicle->transform().SetPosition({c.x, 1.8f, 0.5f});
        Frames(1);
        gc::Vec3 p = vehicle->transform().position();
        EXPECT_FLOAT_EQ(p.x, c.expected) << c.x;
        EXPECT_FLOAT_EQ(p.y, 1.8f) << c.x;
        EXPECT_FLOAT_EQ(p.z, 0.5f) << c.x;
        // Recorded before the clamp.
        EXPECT_FLOAT_EQ(pm->oldPositionX, c.x);
    }
}

TEST_F(VehicleStateTest, TheRunningLevelHidesTheHandleAndHoldsTheWaitingFlagsOtherwise) {
    pm->levelfinal = true;
    Frames(1);
    EXPECT_TRUE(pm->NormalFightFlag);
    EXPECT_FALSE(pm->levelfinal);
    EXPECT_TRUE(pm->handle->activeSelf());
    EXPECT_FALSE(pm->isCube);

    // The flags are set to the opposite of what the waiting frame above wrote. Finding them
    // unchanged after the next frame shows that a started level no longer writes them.
    pm->isStart = true;
    pm->NormalFightFlag = false;
    pm->levelfinal = true;
    Frames(1);
    EXPECT_FALSE(pm->handle->activeSelf());
    EXPECT_TRUE(pm->isCube);
    EXPECT_FALSE(pm->NormalFightFlag);
    EXPECT_TRUE(pm->levelfinal);
}

TEST_F(VehicleStateTest, CubeListFollowsTheSceneAndPixelsAreGatheredOnBossLevelsOnly) {
    gc::GameObject* a = engine.world().CreateObject("a");
    a->SetTag("Cube");
    // The three pixels exist before the first frame, so an empty pixelSize there comes from the
    // level and not from a lack of objects.
    for (int i = 0; i < 3; ++i) engine.world().CreateObject("p")->SetTag("pixel");
    Frames(1);
    ASSERT_EQ(pm->cube.size(), 1u);
    EXPECT_EQ(pm->cube[0].Get(), a);
    EXPECT_TRUE(pm->pixelSize.empty());

    gc::StoredSettings::SetInt(key::kLevelCount, 5);
    Frames(1);
    EXPECT_EQ(pm->pixelSize.size(), 3u);
    // The draw stays within the indexes of the three gathered pixels, 0 to 2.
    EXPECT_GE(pm->randomPumpkin, 0);
    EXPECT_LT(pm->randomPumpkin, 3);

    // Switching the cube off, without destroying it, must be enough to drop it from the list on
    // the next frame.
    a->SetActive(false);
    Frames(1);
    EXPECT_TRUE(pm->cube.empty());
}

}  // namespace
}  // namespace game::testing
