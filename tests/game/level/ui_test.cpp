// The game UI: level labels, coin balance, the shop's seeds, prices and lock markers, the
// level-1 overlay, the scene check, pause, mute and the upgrade window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

namespace game::testing {
namespace {

using GameUiTest = UiTest;

// A step compares prices with the balance before it writes the stored prices to the labels, so
// lock markers lag a new price by one step. On an empty store the first step fills in prices,
// texts and counts, and the second is the first to see the real price of 1.
TEST_F(GameUiTest, AFreshStoreIsSeededByTheFirstStepAndLocksFollowFromTheSecond) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    Frames(1);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kArmor), 1);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kPower), 1);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kStamina), 1);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), "4 pbs");
    EXPECT_EQ(gc::StoredSettings::GetString(key::kPowerText), "100%");
    EXPECT_EQ(gc::StoredSettings::GetString(key::kStaminaText), "100%");
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kArmorCount), 4.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kPowerCount), 100.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kStaminaCount), 100.0f);
    // Showing a balance of 0 must not create the coin key.
    EXPECT_FALSE(gc::StoredSettings::HasKey(key::kCoin));
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevel), 1);
    EXPECT_EQ(uim->armorCoinText->text, "1");
    EXPECT_EQ(uim->powerCoinText->text, "1");
    EXPECT_EQ(uim->staminaCoinText->text, "1");
    EXPECT_EQ(uim->armorText->text, "4 pbs");
    EXPECT_EQ(uim->powerText->text, "100%");
    EXPECT_EQ(uim->staminaText->text, "100%");
    // The first step compared the scene's label texts ("0") with a balance of 0.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Locked(i)) << i;

    // Now the labels read 1 against a balance of 0, so all three upgrades are locked.
    Frames(1);
    EXPECT_EQ(uim->armorX, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Locked(i)) << i;
}

// With 4 coins the prices 4, 5 and 3 cover equal, too high and affordable. Indexes 0, 1 and 2 are
// armor, power and stamina.
TEST_F(GameUiTest, ABalanceEqualToAPriceHidesItsLockMarker) {
    gc::StoredSettings::SetInt(key::kCoin, 4);
    gc::StoredSettings::SetInt(key::kArmor, 4);
    gc::StoredSettings::SetInt(key::kPower, 5);
    gc::StoredSettings::SetInt(key::kStamina, 3);
    Frames(2);
    EXPECT_FALSE(Locked(0));
    EXPECT_TRUE(Locked(1));
    EXPECT_FALSE(Locked(2));
    // The balance grows mid-level: markers follow in the next step.
    gc::StoredSettings::SetInt(key::kCoin, 5);
    // One step is enough because the price label already reads 5; just the balance changed.
    Frames(1);
    EXPECT_FALSE(Locked(1));
}

TEST_F(GameUiTest, StoredShopValuesSurviveTheSeeds) {
    gc::StoredSettings::SetInt(key::kArmor, 28);
    gc::StoredSettings::SetString(key::kArmorText, "14 bps");
    gc::StoredSettings::SetFloat(key::kArmorCount, 14.0f);
    // A stored 0 must stay 0: the seeds go by whether the key exists, not by whether its value is
    // zero.
    gc::StoredSettings::SetFloat(key::kPowerCount, 0.0f);
    Frames(2);
    EXPECT_EQ(uim->armorCoinText->text, "28");
    EXPECT_EQ(uim->armorText->text, "14 bps");
    EXPECT_EQ(uim->armorX, 28);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kArmorCount), 14.0f);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kPowerCount), 0.0f);
}

// The price last read stays in armorX when the label cannot be parsed as a whole number. The
// marker then still compares the balance of 5 with 7 and remains shown.
TEST_F(GameUiTest, APriceLabelThatIsNotANumberKeepsTheLastPrice) {
    gc::StoredSettings::SetInt(key::kCoin, 5);
    gc::StoredSettings::SetInt(key::kArmor, 7);
    Frames(2);
    ASSERT_EQ(uim->armorX, 7);
    ASSERT_TRUE(Locked(0));
    // Covers empty and blank text, a number with trailing letters, plain letters, a value too
    // large for a 32-bit int and a lone sign.
    for (const char* text : {"", "  ", "7a", "x", "99999999999", "-"}) {
        // Written after the step's seeding, as another script might between two steps.
        uim->armorCoinText->text = text;
        // A price of 3 would be affordable with 5 coins, so reading the store instead of the label
        // would unlock the marker and fail the check.
        gc::StoredSettings::SetInt(key::kArmor, 3);  // what the label will say after this step
        Frames(1);
        EXPECT_EQ(uim->armorX, 7) << '"' << text << '"';
        EXPECT_TRUE(Locked(0)) << '"' << text << '"';
        gc::StoredSettings::SetInt(key::kArmor, 7);
        // The first of these steps still reads the 3 written before and then writes 7; the second
        // reads the 7, which restores the state for the next text.
        Frames(2);  // the label reads 3, then 7 again
        ASSERT_EQ(uim->armorX, 7);
    }
    // Blanks around a number are fine.
    uim->armorCoinText->text = " 2 ";
    // Matches the label, so the price stays 2 after the step rewrites it. With 5 coins the upgrade
    // is affordable.
    gc::StoredSettings::SetInt(key::kArmor, 2);
    Frames(1);
    EXPECT_EQ(uim->armorX, 2);
    EXPECT_FALSE(Locked(0));
}

// Each pair of labels shows the stored level and the one after it, here 4 and 5, both in the level
// and on the fail panel.
TEST_F(GameUiTest, TheFirstFrameWritesTheLevelLabelsAndTheBalance) {
    gc::StoredSettings::SetInt(key::kLevelCount, 4);
    gc::StoredSettings::SetInt(key::kCoin, 37);
    Frames(1);
    EXPECT_EQ(uim->levelFirst->text, "4");
    EXPECT_EQ(uim->levelFinal->text, "5");
    EXPECT_EQ(uim->levelFailed1->text, "4");
    EXPECT_EQ(uim->levelFailed2->text, "5");
    EXPECT_EQ(uim->gemText->text, "37");
    EXPECT_EQ(uim->gemText1->text, "37");
    // Coins picked up later show by the end of the frame.
    gc::StoredSettings::SetInt(key::kCoin, 39);
    Frames(1);
    EXPECT_EQ(uim->gemText->text, "39");
    EXPECT_EQ(uim->gemText1->text, "39");
}

TEST_F(GameUiTest, LevelOneShowsTheLoadingOverlayAndKeepsThePanelDown) {
    gc::StoredSettings::SetInt(key::kLevelCount, 1);
    // 1.2 s of game time, over twice the length of the slide, so a panel that was going to move
    // would have done so.
    Frames(60);
    EXPECT_TRUE(uim->loadingUI->activeSelf());
    EXPECT_FALSE(uim->inGame->activeSelf());
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y);
}

TEST_F(GameUiTest, FromLevelTwoThePanelSlidesIntoViewOverHalfASecond) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    Frames(1);
    EXPECT_FALSE(uim->loadingUI->activeSelf());
    EXPECT_TRUE(uim->inGame->activeSelf());
    // With the frame above this is 0.22 s, less than half of the slide, so the panel has to be
    // strictly between its two ends.
    Frames(10);  // 0.2 s
    EXPECT_GT(PanelY(), kPanelHome.y);
    EXPECT_LT(PanelY(), kPanelHome.y + UIManager::kPanelSlide);
    Frames(20);
    EXPECT_FLOAT_EQ(PanelY(), kPanelHome.y + UIManager::kPanelSlide);
    // The slide moves the panel in y and must leave x alone.
    EXPECT_FLOAT_EQ(uim->increments->transform().localPosition().x, kPanelHome.x);
}

// The game scene is loaded when the Level value is 1 and build index 1 is not the active scene. An
// unset Level is seeded with 1 first, so it acts the same; 2 and 5 load nothing even from the
// intro scene.
TEST_F(GameUiTest, TheFirstFrameLoadsTheGameSceneWhenAnotherIsRunning) {
    struct Case {
        int storedLevel;  // 0: never set
        int startScene;   // -1: the scene built in code, not one of the build
        std::vector<std::string> expectedLoads;
    };
    // The case with -1 comes first, while the fixture's own scene is still the running one; later
    // cases load a scene of the build.
    for (const Case& c : {Case{0, -1, {"game"}}, Case{1, 0, {"game"}}, Case{1, 1, {}}, Case{2, 0, {}},
                          Case{5, 0, {}}}) {
        SCOPED_TRACE("Level=" + std::to_string(c.storedLevel) + " start=" + std::to_string(c.startScene));
        // A new store for each case, so neither Level nor the shop's seeds carry over.
        gc::SettingsStore fresh;
        engine.SetService<gc::SettingsStore>(&fresh);
        gc::StoredSettings::SetInt(key::kLevelCount, 2);
        if (c.storedLevel) gc::StoredSettings::SetInt(key::kLevel, c.storedLevel);
        std::vector<std::string> loaded;
        // Build index 1 is the game scene, index 0 an empty intro scene.
        engine.scenes().SetBuild({"intro", "game"}, [&](gc::Engine&, const std::string& path, std::string*) {
            loaded.push_back(path);
            if (path == "game") BuildScene();
            return true;
        });
        if (c.startScene >= 0) {
            ASSERT_TRUE(engine.scenes().LoadNow(c.startScene));
            if (c.startScene == 0) BuildScene();  // the UI of a scene that is not the game's
        }
        // Forgets the load that set up the case, leaving just those started by the UI.
        loaded.clear();
        // More than one frame, because the newly built game scene runs its own first-frame check
        // and must not load again.
        Frames(3);
        EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevel), c.storedLevel ? c.storedLevel : 1);
        EXPECT_EQ(loaded, c.expectedLoads);
        // Takes the store out of the engine before fresh is destroyed at the end of the case;
        // otherwise the engine would keep a dangling pointer.
        engine.SetService<gc::SettingsStore>(nullptr);
    }
}

TEST_F(GameUiTest, PausingTwiceResumesAtTheGamesPace) {
    Frames(1);
    uim->StopPause();
    EXPECT_FLOAT_EQ(gc::Time::timeScale(), 0);
    EXPECT_TRUE(uim->flag1);
    EXPECT_TRUE(uim->levelPaused->activeSelf());
    EXPECT_FALSE(uim->inGame->activeSelf());
    // At time scale 0 a frame adds nothing to the game time, so an exact comparison is right here.
    const double t = engine.time().time;
    Frames(5);
    EXPECT_EQ(engine.time().time, t);

    uim->StopPause();
    // Resuming sets the game's pace of 1.2, not 1.
    EXPECT_FLOAT_EQ(gc::Time::timeScale(), 1.2f);
    EXPECT_FALSE(uim->flag1);
    EXPECT_FALSE(uim->levelPaused->activeSelf());
    EXPECT_TRUE(uim->inGame->activeSelf());
}

TEST_F(GameUiTest, SoundTogglesTheVolumeAndTheIcons) {
    // Called by name the first time and directly the second; flag3 is true while muted, and each
    // call flips it together with the volume and both icons.
    ASSERT_TRUE(ui->GetComponent<UIManager>()->Invoke("Sound"));
    EXPECT_FLOAT_EQ(gc::AudioListener::volume(), 0);
    EXPECT_TRUE(uim->flag3);
    EXPECT_FALSE(uim->soundOn->activeSelf());
    EXPECT_TRUE(uim->soundOff->activeSelf());
    uim->Sound();
    EXPECT_FLOAT_EQ(gc::AudioListener::volume(), 1);
    EXPECT_FALSE(uim->flag3);
    EXPECT_TRUE(uim->soundOn->activeSelf());
    EXPECT_FALSE(uim->soundOff->activeSelf());
}

TEST_F(GameUiTest, ClosingTheUpgradeWindowBringsBackTheInLevelInterface) {
    // Hidden first, so that the check below shows upgradeKapa turning it back on.
    uim->inGame->SetActive(false);
    ASSERT_TRUE(uim->Invoke("upgradeKapa"));
    EXPECT_FALSE(uim->updateObject->activeSelf());
    EXPECT_TRUE(uim->inGame->activeSelf());
}

}  // namespace
}  // namespace game::testing
