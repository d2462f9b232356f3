// Starting a level: the tap on the start area and the ready button, and which gates each
// shows and arms by level number.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"

namespace game::testing {
namespace {

using LevelStartTest = UiTest;

TEST_F(LevelStartTest, TheTapSetsTheVehicleGoingAndClearsTheLevelsLatches) {
    gc::StoredSettings::SetInt(key::kLevelCount, 1);
    Frames(1);
    pm->exp = true;
    pm->bossBool = true;
    pm->NormalFightFlag = true;
    pm->multi = 3;
    pm->destroyCube = 5;
    pm->money = true;
    pm->pixelSizeBool = true;
    Tap();
    EXPECT_FALSE(pm->exp);
    EXPECT_FALSE(pm->bossBool);
    EXPECT_FALSE(pm->NormalFightFlag);
    EXPECT_EQ(pm->multi, 0);
    EXPECT_TRUE(pm->isStart);
    EXPECT_EQ(pm->destroyCube, 0);
    EXPECT_FALSE(pm->money);
    EXPECT_FALSE(pm->pixelSizeBool);
    EXPECT_FALSE(uim->gameReady->activeSelf());
}

TEST_F(LevelStartTest, TheReadyButtonLeavesTheBossAndRewardLatchesAlone) {
    gc::StoredSettings::SetInt(key::kLevelCount, 1);
    Frames(1);
    pm->exp = true;
    pm->bossBool = true;
    pm->money = true;
    pm->pixelSizeBool = true;
    pm->NormalFightFlag = true;
    pm->multi = 2;
    pm->destroyCube = 4;
    ASSERT_TRUE(uim->Invoke("GameReady"));
    EXPECT_TRUE(pm->exp);
    EXPECT_TRUE(pm->bossBool);
    EXPECT_TRUE(pm->money);
    EXPECT_TRUE(pm->pixelSizeBool);
    EXPECT_FALSE(pm->NormalFightFlag);
    EXPECT_EQ(pm->multi, 0);
    EXPECT_TRUE(pm->isStart);
    EXPECT_EQ(pm->destroyCube, 0);
    EXPECT_FALSE(uim->gameReady->activeSelf());
}

TEST_F(LevelStartTest, OnLevelOneNeitherStartBuildsContentOrMovesTheUpgradePanel) {
    gc::StoredSettings::SetInt(key::kLevelCount, 1);
    Frames(1);
    Tap();
    Frames(40);
    EXPECT_TRUE(pm->isStart);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y);
    uim->GameReady();
    Frames(40);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y);
    EXPECT_EQ(StartEvents(), 0);
}

TEST_F(LevelStartTest, FromLevelTwoBothStartsBuildTheContentAndSlideThePanelDown) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    Frames(30);
    ASSERT_FLOAT_EQ(PanelY(), kPanelHome.y + UIManager::kPanelSlide);
    Tap();
    EXPECT_EQ(StartEvents(), 1);  // the level's content is on its way
    Frames(30);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y);

    uim->increments->transform().SetLocalPosition({0, 0, 0});
    uim->GameReady();
    EXPECT_EQ(StartEvents(), 2);
    Frames(30);
    EXPECT_FLOAT_EQ(PanelY(), -UIManager::kPanelSlide);
}

TEST_F(LevelStartTest, ATapWhileThePanelIsStillSlidingInLeavesItExactlyOutOfView) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    Frames(8);
    ASSERT_GT(PanelY(), kPanelHome.y);
    Tap();
    Frames(40);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y);
    // And the win after it brings the panel back to exactly where it shows.
    pm->final = true;
    uim->NextLevel();
    Frames(40);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y + UIManager::kPanelSlide);
}

// Which gates a start shows on a level, and how many multipliers the first then carries.
struct GateCase {
    int level;
    bool first, second;
    int tapFactors;    // -1: one or two (drawn twice)
    int readyFactors;
};

constexpr GateCase kGateCases[] = {
    {1, false, false, 0, 0},  {2, false, false, 0, 0}, {3, true, false, 1, 1},  {5, true, false, 1, 0},
    {7, false, true, 0, 0},   {15, true, false, -1, 0}, {35, true, true, 1, 0},
};

TEST_F(LevelStartTest, EachStartShowsAndArmsTheGatesByLevelNumber) {
    GatesShownBefore();
    for (bool tap : {true, false}) {
        for (const GateCase& c : kGateCases) {
            SCOPED_TRACE(std::string(tap ? "tap" : "GameReady") + " on level " + std::to_string(c.level));
            gc::StoredSettings::SetInt(key::kLevelCount, c.level);
            gate0->SetActive(false);
            gate1->SetActive(false);
            gate0->transform().SetPosition({7, 0, 0});
            Gate().GateFalse();
            if (tap) Tap();
            else uim->GameReady();
            EXPECT_EQ(gate0->activeSelf(), c.first);
            EXPECT_EQ(gate1->activeSelf(), c.second);
            const int expected = tap ? c.tapFactors : c.readyFactors;
            if (expected < 0) {
                EXPECT_GE(ArmedFactors(), 1);
                EXPECT_LE(ArmedFactors(), 2);
            } else {
                EXPECT_EQ(ArmedFactors(), expected);
            }
            EXPECT_FALSE(Gate().x2);
            // A gate that was shown with a multiplier was also placed on the lane.
            const gc::Vec3 p = gate0->transform().position();
            if (c.level % 3 == 0 || (tap && c.level % 5 == 0)) {
                EXPECT_GE(p.x, -4);
                EXPECT_LE(p.x, -1);
                EXPECT_FLOAT_EQ(p.y, GateManager::kLaneY);
            } else {
                EXPECT_FLOAT_EQ(p.x, 7);
            }
        }
    }
}

TEST_F(LevelStartTest, OnLevelFifteenTheTapDrawsTheMultiplierTwice) {
    GatesShownBefore();
    gc::StoredSettings::SetInt(key::kLevelCount, 15);
    int twice = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        engine.random().Seed(static_cast<uint64_t>(seed));
        gate0->SetActive(false);
        Gate().GateFalse();
        Tap();
        twice += ArmedFactors() == 2 ? 1 : 0;
    }
    EXPECT_GT(twice, 0);
}

TEST_F(LevelStartTest, StartsClearTheMultipliersOnlyOfAGateInView) {
    GatesShownBefore();
    gc::StoredSettings::SetInt(key::kLevelCount, 4);
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tap" : "GameReady");
        Gate().x5 = Gate().x2 = true;
        gate0->SetActive(false);
        tap ? Tap() : uim->GameReady();
        EXPECT_TRUE(Gate().x5);
        EXPECT_TRUE(Gate().x2);
        gate0->SetActive(true);
        tap ? Tap() : uim->GameReady();
        EXPECT_FALSE(Gate().x5);
        EXPECT_FALSE(Gate().x2);
        EXPECT_TRUE(gate0->activeSelf());  // a start never hides a gate
    }
}

TEST_F(LevelStartTest, AGateShownForTheFirstTimeGetsItsFactorFromItsOwnFirstFrame) {
    // After a fresh load the multiplier gate has never run: the start creates it, and its first
    // frame then arms one factor of its own and shows it.
    gc::StoredSettings::SetInt(key::kLevelCount, 5);
    uim->GameReady();
    ASSERT_TRUE(gate0->activeSelf());
    EXPECT_EQ(ArmedFactors(), 0);
    Frames(1);
    EXPECT_EQ(ArmedFactors(), 1);
    const std::string shown = Gate().x3 ? "x3" : Gate().x4 ? "x4" : "x5";
    EXPECT_EQ(Gate().texts->text, shown);
}

}  // namespace
}  // namespace game::testing
