// Leaving a level: on to the next one in the same scene, or a retry that reloads the scene,
// each with its progression event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

namespace game::testing {
namespace {

// Puts a played level into its finished state and then checks how it is left. WinLevel starts the
// level with a tap and moves flags, position, speed, gates and panels away from their starting
// values, so that a reset which leaves one out is noticed. NextLevel is then checked in the same
// scene, with and without the final flag, while the retry test installs a scene build of its own,
// because a reload needs a scene to load again.
class TransitionTest : public UiTest {
protected:

    // A level won and on the win panel, with every latch of the level set.
    void WinLevel(int level) {
        // Stored before the first frames, so the level starts with this number.
        gc::StoredSettings::SetInt(key::kLevelCount, level);
        gc::StoredSettings::SetInt(key::kLevelPower, 34);
        Frames(30);
        Tap();
        Frames(30);
        // Off the centre line, so a return to x = 0 can be told from no movement at all.
        pm->gameObject()->transform().SetPosition({3, 1.8f, 0});
        pm->final = pm->levelfinal = pm->isCube = pm->isFire = pm->isSplipShot = pm->ınc = true;
        pm->tripleBool = pm->tripleBool1 = pm->splitBool = true;
        pm->Deneme1 = pm->Deneme2 = pm->Deneme3 = pm->nflag = pm->mflag = true;
        pm->flag2 = pm->flag3 = pm->flag4 = pm->flag5 = pm->flag6 = true;
        pm->destroyCube = 6;
        pm->handle->SetActive(false);
        swerve->swerveSpeed = 0;
        gate0->SetActive(true);
        gate1->SetActive(true);
        Gate().x4 = true;
        uim->winPanel->SetActive(true);
        uim->inGame->SetActive(false);
        uim->LevelName->SetValue(0.8f);
        // Drops what starting the level recorded, so the tests see just the events of the
        // transition.
        events.Clear();
    }
};

TEST_F(TransitionTest, AfterAWinTheNextLevelIsReadyInTheSameScene) {
    WinLevel(4);
    // The tap has brought the upgrade panel back down; the last check of this test needs that to
    // show it sliding in again.
    ASSERT_FLOAT_EQ(PanelY(), kPanelHome.y);
    ASSERT_TRUE(uim->Invoke("NextLevel"));
    EXPECT_EQ(uim->levelFirst->text, "5");
    EXPECT_EQ(uim->levelFinal->text, "6");
    EXPECT_EQ(uim->levelFailed1->text, "5");
    EXPECT_EQ(uim->levelFailed2->text, "6");
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelCount), 5);
    // Each transition adds 10: 34 becomes 44.
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelPower), 44);
    // The event names the level just finished, 4, although the stored count is already 5.
    EXPECT_EQ(events.Events(), (std::vector<gc::RecordingSink::Event>{{gc::ProgressionStatus::Complete, "4"}}));

    const gc::Vec3 p = pm->gameObject()->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 1.8f);
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_TRUE(uim->gameReady->activeSelf());
    EXPECT_TRUE(pm->handle->activeSelf());
    EXPECT_FLOAT_EQ(swerve->swerveSpeed, 0.4f);
    // isStart is not set by WinLevel directly; the tap that began the level raised it.
    for (bool f : {pm->final, pm->levelfinal, pm->isCube, pm->isFire, pm->isSplipShot, pm->ınc, pm->isStart,
                   pm->tripleBool, pm->tripleBool1, pm->splitBool, pm->Deneme1, pm->Deneme2, pm->Deneme3,
                   pm->nflag, pm->mflag, pm->flag2, pm->flag3, pm->flag4, pm->flag5, pm->flag6})
        EXPECT_FALSE(f);
    EXPECT_EQ(pm->destroyCube, 0);

    EXPECT_FALSE(gate0->activeSelf());
    EXPECT_FALSE(gate1->activeSelf());
    EXPECT_FALSE(Gate().x4);
    EXPECT_FALSE(uim->winPanel->activeSelf());
    EXPECT_TRUE(uim->inGame->activeSelf());
    EXPECT_FALSE(pm->failSound->activeSelf());
    EXPECT_FALSE(pm->finalSound->activeSelf());
    EXPECT_FLOAT_EQ(uim->LevelName->value(), 0);
    // Thirty frames of 0.02 s make 0.6 s, enough for the half-second slide to end.
    Frames(30);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y + UIManager::kPanelSlide);
}

TEST_F(TransitionTest, NextLevelBeforeTheLevelIsDecidedKeepsTheLevelNumber) {
    WinLevel(4);
    // The final flag decides whether the stored level advances and the vehicle is set up again.
    // The labels, the level power and the event do not depend on it.
    pm->final = false;
    // Switched off first, so the check below can tell whether NextLevel turns it on.
    uim->gameReady->SetActive(false);
    uim->NextLevel();
    EXPECT_EQ(uim->levelFirst->text, "5");
    EXPECT_EQ(uim->levelFinal->text, "6");
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelCount), 4);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelPower), 44);
    EXPECT_EQ(events.Events(), (std::vector<gc::RecordingSink::Event>{{gc::ProgressionStatus::Complete, "4"}}));
    EXPECT_FLOAT_EQ(pm->gameObject()->transform().position().x, 3);
    EXPECT_TRUE(pm->isStart);
    EXPECT_FALSE(uim->gameReady->activeSelf());
    // The level's drop latches are cleared either way.
    EXPECT_FALSE(pm->tripleBool);
    EXPECT_FALSE(pm->flag4);
}

TEST_F(TransitionTest, RetryReloadsTheSceneAtNormalSpeedAndVolume) {
    std::vector<std::string> loaded;
    engine.scenes().SetBuild({"intro", "game"}, [&](gc::Engine&, const std::string& path, std::string*) {
        loaded.push_back(path);
        if (path == "game") BuildScene();
        return true;
    });
    // Makes the game scene the active one of this build, so that Retry has an indexed scene to
    // reload.
    ASSERT_TRUE(engine.scenes().LoadNow(1));
    gc::StoredSettings::SetInt(key::kLevelCount, 7);
    gc::StoredSettings::SetInt(key::kCoin, 12);
    Frames(2);
    // Muting and pausing put volume and time scale at 0, so both values of 1 below have to come
    // from Retry.
    uim->Sound();  // muted
    uim->StopPause();
    ASSERT_FLOAT_EQ(gc::AudioListener::volume(), 0);
    loaded.clear();
    events.Clear();

    uim->Retry();
    EXPECT_EQ(events.Events(), (std::vector<gc::RecordingSink::Event>{{gc::ProgressionStatus::Fail, "7"}}));
    // Retry sets 1, unlike leaving the pause, which sets 1.2.
    EXPECT_FLOAT_EQ(gc::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(gc::AudioListener::volume(), 1);
    // The event, speed and volume were checked before this frame; the reload is looked for after
    // it.
    Frames(1);
    EXPECT_EQ(loaded, std::vector<std::string>{"game"});
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelCount), 7);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 12);
    EXPECT_FLOAT_EQ(gc::Time::timeScale(), 1);
}

}  // namespace
}  // namespace game::testing
