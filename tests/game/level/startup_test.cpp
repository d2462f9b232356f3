// Getting into the game scene: the intro video's fade and load, the background loader's fill
// bar, and the objects kept across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/level/DontDestroy.h"
#include "game/level/LevelLoader.h"
#include "game/level/VideoUI.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/video/VideoPlayer.h"

namespace game::testing {
namespace {

// Real seconds per frame, so 60 frames make one second of real time.
constexpr float kFrame = 1.0f / 60;

// A build of a start-up scene (index 0, made by `startup`) and a game scene (index 1) that
// records the game time of each load.
class StartupTest : public ::testing::Test {
protected:
    // Registers the two scenes every test here moves between. The builder looks at startup when
    // scene 0 is loaded, not now, so a test can assign it after construction; left empty, scene 0
    // is built with nothing in it. Returning true reports the load as successful.
    StartupTest() {
        engine.scenes().SetBuild({"startup", "game"}, [this](gc::Engine& e, const std::string& path, std::string*) {
            if (path == "game") {
                gameLoads.push_back(e.time().time);
                // Gives the game scene an object of its own, by which a test can tell that it was
                // built.
                e.world().CreateObject("Vehicle");
            } else if (startup) {
                startup();
            }
            return true;
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    gc::Engine engine;
    // Declared after engine because it is constructed from it; members are destroyed in reverse
    // order, so it also goes first.
    gc::TweenSystem tweens{engine};
    std::function<void()> startup;
    std::vector<double> gameLoads;
};

// ---------------------------------------------------------------- the intro video

class IntroTest : public StartupTest {
protected:
    // The start-up scene: a video player (if wanted) and VideoUI showing it.
    void Intro(const std::string& clip, bool loop, bool withPlayer = true) {
        // Captures by copy, so the closure owns its clip string and flags and can run after Intro
        // has returned. It is stored as the builder of scene 0 and run by the load below.
        startup = [=, this] {
            gc::GameObject* o = engine.world().CreateObject("IntroVideo");
            // Kept inactive until the end, so the clip, playOnAwake and the link to the player are
            // all set before the object first becomes active.
            o->SetActive(false);
            if (withPlayer) {
                player = o->AddComponent<gc::VideoPlayer>();
                player->clip = clip;
                player->loop = loop;
                player->playOnAwake = false;
            }
            ui = o->AddComponent<VideoUI>();
            // Without a player this links null, the pointer's initial value in a new fixture.
            ui->videoPlayer = player;
            o->SetActive(true);
        };
        // A failure here leaves just this helper; the calling test goes on.
        ASSERT_TRUE(engine.scenes().LoadNow(0));
    }
    gc::VideoPlayer* player = nullptr;
    VideoUI* ui = nullptr;
};

TEST_F(IntroTest, PlaysAtFullOpacityFadesOutAndLoadsTheGameOnceWhateverTheClip) {
    struct Case {
        const char* name;
        const char* clip;
        bool loop;
    };
    // The clip runs as long as the fade, loops, or is not there at all.
    for (const Case c : {Case{"intro", "intro.mp4", false}, Case{"looping", "intro.mp4", true},
                         Case{"no clip", "", false}}) {
        SCOPED_TRACE(c.name);
        // The list grows over all cases, and the loop below runs while it is empty, so each case
        // has to start from none.
        gameLoads.clear();
        Intro(c.clip, c.loop);
        ASSERT_FALSE(player->isPlaying()) << "started by the script, not on its own";
        Frames(1);
        ASSERT_TRUE(player->isPlaying());
        // Times are measured from the first frame in which the video was seen playing, which is
        // why the final check allows some frames of slack.
        const double start = engine.time().time;
        float last = 1;
        bool faded = false;
        // The ten-second limit ends the loop if the load never comes; the size check after it then
        // fails.
        while (gameLoads.empty() && engine.time().time - start < 10) {
            const double t = engine.time().time - start;
            const float alpha = player->targetCameraAlpha;
            // The small margin absorbs rounding in the summed frame times near the end of the
            // delay.
            if (t < VideoUI::kFadeDelay - 1e-4) {
                ASSERT_FLOAT_EQ(alpha, 1) << "at " << t;
            }
            ASSERT_LE(alpha, last) << "at " << t;
            // Needs at least one value strictly between 0.1 and 0.9, so a jump straight from 1 to
            // 0 does not count as a fade.
            faded = faded || (alpha > 0.1f && alpha < 0.9f);
            // Holds the opacity from before the frame that loads the game. The player leaves with
            // its scene, so it must not be read after that frame, and the loop ends before it
            // could be.
            last = alpha;
            Frames(1);
        }
        EXPECT_TRUE(faded);
        EXPECT_FLOAT_EQ(last, 0) << "fully transparent when the game is loaded";
        ASSERT_EQ(gameLoads.size(), 1u);
        // Two and a half frames are about 0.042 s.
        EXPECT_NEAR(gameLoads[0] - start, VideoUI::kFadeDelay + VideoUI::kFadeSeconds, 2.5 * kFrame);
        EXPECT_EQ(engine.scenes().activeIndex(), 1);
        EXPECT_EQ(engine.world().FindObject("IntroVideo"), nullptr) << "the start-up scene is gone";
        // Keeps running well past the load, to show that nothing left from the intro starts a
        // second one.
        Frames(300);
        EXPECT_EQ(gameLoads.size(), 1u) << "loaded exactly once";
    }
}

TEST_F(IntroTest, WithoutAVideoPlayerTheWayIntoTheGameStaysOpen) {
    Intro("", false, /*withPlayer=*/false);
    // Six seconds of frames with a null player: the load has to come without any video to wait
    // for.
    Frames(6 * 60);
    EXPECT_EQ(gameLoads.size(), 1u);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
}

TEST_F(IntroTest, TheAppTrackingEntryPointsLoadTheGameScene) {
    for (const char* op : {"CheckForAppTracking", "AppTrackingCallback", "LoadGameScene"}) {
        SCOPED_TRACE(op);
        gameLoads.clear();
        Intro("", false);
        Frames(1);
        // All three entry points are called by name with the same argument, 3, and scene 1 must
        // become active each time.
        ASSERT_TRUE(ui->Invoke(op, 3));
        Frames(1);
        EXPECT_EQ(gameLoads.size(), 1u);
        EXPECT_EQ(engine.scenes().activeIndex(), 1);
    }
}

// ---------------------------------------------------------------- the background loader

TEST(LevelLoaderFill, FollowsTheProgressUpToNinetyPercent) {
    // The fill is the progress divided by 0.9 and held between 0 and 1: 0.45 / 0.9 = 0.5, while
    // 0.95 would give about 1.06 and is cut to 1.
    const struct {
        float progress, fill;
    } cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1}, {0.95f, 1}, {1, 1}, {-0.2f, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(LevelLoader::FillFor(c.progress), c.fill) << c.progress;
}

TEST_F(StartupTest, TheLoaderFillsItsBarWhileTheGameSceneLoadsInTheBackground) {
    LevelLoader* loader = nullptr;
    gc::UiImage* bar = nullptr;
    startup = [&] {
        gc::GameObject* screen = engine.world().CreateObject("LoadingScreen");
        // The bar is kept, so its last fill can still be read once the game scene is in.
        gc::GameObject* fill = engine.world().CreateObject("Fill");
        engine.world().KeepAcrossLoads(fill);
        bar = fill->AddComponent<gc::UiImage>();
        bar->fillMethod = gc::FillMethod::Horizontal;
        // A starting fill that is neither empty nor full, so the 0 expected after the first frame
        // has to be written by the loader.
        bar->SetFillAmount(0.25f);
        loader = screen->AddComponent<LevelLoader>();
        loader->LoadingScreen = screen;
        loader->FillBar = bar;
    };
    ASSERT_TRUE(engine.scenes().LoadNow(0));
    std::vector<float> fills;
    // Bounded at ten frames, so a load that never finishes fails the size check instead of
    // hanging.
    for (int i = 0; i < 10 && gameLoads.empty(); ++i) {
        Frames(1);
        fills.push_back(bar->fillAmount());
        // The loader goes away with the loading screen once the game scene is in, so its pointer
        // may be used only before that.
        if (gameLoads.empty()) {
            EXPECT_EQ(loader->RunningSequenceCount(), 1) << "one load, started once";
        }
    }
    ASSERT_EQ(gameLoads.size(), 1u);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_EQ(engine.world().FindObject("LoadingScreen"), nullptr);
    // Each frame shows the progress before it; the bar is full once the load reaches 0.9.
    ASSERT_GE(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills.front(), 0);
    EXPECT_FLOAT_EQ(fills.back(), 1);
    // The bar may pause but must not move backwards.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    Frames(10);
    EXPECT_EQ(gameLoads.size(), 1u);
}

// ---------------------------------------------------------------- kept objects

TEST_F(StartupTest, ListedObjectsKeepTheirStateThroughEveryLaterLoad) {
    gc::GameObject *services = nullptr, *hud = nullptr, *hudIcon = nullptr;
    startup = [&] {
        services = engine.world().CreateObject("Services");
        hud = engine.world().CreateObject("Hud");
        // The icon is listed but its parent is not, so finding Hud afterwards shows that keeping a
        // child keeps the tree above it.
        hudIcon = engine.world().CreateObject("Icon", &hud->transform());
        engine.world().CreateObject("Scenery");
        auto* keeper = engine.world().CreateObject("Keeper")->AddComponent<DontDestroy>();
        // A child keeps its whole tree; an empty entry is skipped.
        keeper->dontDestroyObjects = {services, nullptr, hudIcon};
    };
    ASSERT_TRUE(engine.scenes().LoadNow(0));
    Frames(1);
    // Changed after the scene was built, so a rebuilt copy of the object would not have this
    // position.
    services->transform().SetPosition({3, 4, 5});
    engine.scenes().Load(1);
    Frames(1);
    engine.scenes().Load(1);  // the retry's reload
    Frames(1);
    EXPECT_EQ(engine.world().FindObject("Scenery"), nullptr);
    EXPECT_EQ(engine.world().FindObject("Keeper"), nullptr) << "only the listed objects are kept";
    // Compares the pointer as well as the name: the same object must survive, not a new one called
    // Services.
    ASSERT_EQ(engine.world().FindObject("Services"), services);
    EXPECT_EQ(services->transform().position().y, 4);
    EXPECT_EQ(engine.world().FindObject("Hud"), hud);
    EXPECT_EQ(engine.world().FindObject("Icon"), hudIcon);
    EXPECT_NE(engine.world().FindObject("Vehicle"), nullptr);
    // Loading the scene that is already active counts as a full load, hence two.
    EXPECT_EQ(gameLoads.size(), 2u);
}

}  // namespace
}  // namespace game::testing
