// The level-1 loading bar over the game scene.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "game/level/LoadingProgres.h"

namespace game::testing {
namespace {

// Runs the loader against the real UI objects: the fixture hands it the UI manager's own overlay,
// so the tests see the bar's end through the same loadingUI and inGame flags that the manager
// holds.
class LoadingTest : public UiTest {
protected:
    LoadingProgres* loader = nullptr;
    gc::UiSlider* bar = nullptr;

    LoadingTest() {
        loader = ui->AddComponent<LoadingProgres>();
        bar = Object("bar", true, uim->loadingUI.Get())->AddComponent<gc::UiSlider>();
        loader->slider = bar;
        loader->loading = uim->loadingUI;
    }
};

TEST_F(LoadingTest, OnLevelOneTheOverlayGivesWayAfterAboutAHundredFrames) {
    gc::StoredSettings::SetInt(key::kLevelCount, 1);
    // Checked before any frame runs, so the instance must already be set by then.
    EXPECT_EQ(LoadingProgres::instance.Get(), loader);
    Frames(1);
    ASSERT_TRUE(uim->loadingUI->activeSelf());
    ASSERT_FALSE(uim->inGame->activeSelf());
    // Brackets the finish: after 1 + 95 = 96 frames the bar is still short of full, and by 106 it
    // must be done.
    Frames(95);
    EXPECT_TRUE(uim->loadingUI->activeSelf());
    EXPECT_FALSE(uim->inGame->activeSelf());
    EXPECT_LT(bar->value(), 1.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FALSE(uim->loadingUI->activeSelf());
    EXPECT_TRUE(uim->inGame->activeSelf());
}

TEST_F(LoadingTest, OnLaterLevelsTheBarFillsAndTouchesNothing) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    uim->loadingUI->SetActive(true);  // as if left in view by the scene
    Frames(1);
    // Hidden after the first frame, so a loader that showed it on finishing would fail the last
    // check.
    uim->inGame->SetActive(false);
    // Well past the 106 frames that suffice on level one.
    Frames(150);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_TRUE(uim->loadingUI->activeSelf());
    EXPECT_FALSE(uim->inGame->activeSelf());
}

}  // namespace
}  // namespace game::testing
