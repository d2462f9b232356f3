// The desktop around the game: any window shape shows the 9:16 picture letterboxed, with the
// pointer mapped through the same letterbox; stepping away pauses; the app-wide mute is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/AppRuntime.h"
#include "app/Autoplay.h"
#include "app/HostControls.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "platform/data/ObjectPath.h"
#include "platform/input/Letterbox.h"
#include "platform/store/StoredSettings.h"
#include "support/RunGame.h"

namespace gc {
namespace {

// What the window reports: pointer positions in window pixels, mapped into the picture exactly
// as the window maps them.
class WindowPointer : public InputFeed {
public:
    explicit WindowPointer(Letterbox box) : box_(box) {}
    void Sample(long long, RawInput& raw) override {
        raw.pointerHeld = held;
        raw.pointerPosition = box_.ClampToPicture(at);
        raw.fire1 = held;
        raw.screenWidth = box_.width;
        raw.screenHeight = box_.height;
    }
    bool held = false;
    Vec2 at;  // window pixels, bottom-left origin

private:
    Letterbox box_;
};

struct Game {
    Engine engine;
    AppRuntime runtime{engine};
    Letterbox box;
    WindowPointer pointer;

    Game(int width, int height, const std::string& dataDir = "", int level = 2)
        : box(FitPortrait(width, height)), pointer(box) {
        RuntimeConfig cfg;
        cfg.dataDir = dataDir;
        cfg.width = width;
        cfg.height = height;
        std::string err;
        EXPECT_TRUE(runtime.Start(cfg, &err)) << err;
        runtime.Store("levelCount", "int", std::to_string(level));
        EXPECT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        engine.SetInputFeed(&pointer);
        Frames(5);
    }
    ~Game() { runtime.Stop(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
    }
    // A press and release at the centre of a UI element, given in window pixels.
    void Tap(const std::string& path) {
        Vec2 c;
        ASSERT_TRUE(runtime.LocateUi(path, c)) << path;
        pointer.at = box.ToWindow(c);
        pointer.held = true;
        Frames(1);
        pointer.held = false;
        Frames(1);
    }
    game::PlayerManager& pm() { return *game::PlayerManager::instance.Get(); }
    game::UIManager& ui() { return *game::UIManager::instance.Get(); }
    bool Shown(const std::string& path) {
        GameObject* o = FindByPath(engine.world().Roots(), path);
        return o && o->activeInHierarchy();
    }
};

struct Shape {
    const char* name;
    int width, height;
};

TEST(Letterbox, EveryShapeKeepsThePortraitPictureCentred) {
    for (Shape s : {Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}, Shape{"square", 700, 700},
                    Shape{"tiny", 160, 120}, Shape{"tall", 400, 1200}}) {
        Letterbox b = FitPortrait(s.width, s.height);
        EXPECT_NEAR(static_cast<double>(b.width) / b.height, 9.0 / 16, 0.02) << s.name;
        EXPECT_TRUE(b.width == s.width || b.height == s.height) << s.name << ": touches two edges";
        EXPECT_LE(b.x + b.width, s.width) << s.name;
        EXPECT_LE(b.y + b.height, s.height) << s.name;
        EXPECT_LE(std::abs((s.width - b.width) - 2 * b.x), 1) << s.name << ": centred";
        EXPECT_LE(std::abs((s.height - b.height) - 2 * b.y), 1) << s.name;
    }
    EXPECT_TRUE(FitPortrait(540, 960).fills());
}

// A press at an element's centre on screen hits it, and the same drag across the picture
// steers the same distance, whatever the window's shape.
TEST(Letterbox, PressesAndSteeringGoThroughTheLetterboxInEveryShape) {
    double steeredOnPortrait = 0;
    for (Shape s : {Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}, Shape{"square", 700, 700},
                    Shape{"tiny", 160, 120}}) {
        SCOPED_TRACE(s.name);
        Game g(s.width, s.height);
        g.Tap("Canvas/inGame/TopBar/Sound");
        EXPECT_TRUE(g.ui().flag3) << "the sound button took the press";
        EXPECT_TRUE(g.Shown("Canvas/inGame/TopBar/Sound/soundOff"));

        g.Tap("Canvas/increments/Ready");
        ASSERT_TRUE(g.pm().isStart) << "READY took the press";
        // Drag a fifth of the picture's width to the left, in window pixels.
        g.pointer.at = g.box.ToWindow({g.box.width * 0.6f, g.box.height * 0.25f});
        g.pointer.held = true;
        g.Frames(2);
        for (int i = 1; i <= 10; ++i) {
            g.pointer.at = g.box.ToWindow({g.box.width * (0.6f - 0.02f * i), g.box.height * 0.25f});
            g.Frames(1);
        }
        g.pointer.held = false;
        g.Frames(2);
        const double x = g.engine.world().FindObject("Player")->transform().position().x;
        EXPECT_LT(x, -0.5) << "steered left";
        if (s.width == 540) steeredOnPortrait = x;
        else EXPECT_NEAR(x, steeredOnPortrait, 1e-3);
    }
}

// On a 20:9 phone the bars above and below the picture are where the thumb rests: a press there
// is a press on the picture's nearest edge, so a tap low down starts the level and a drag that
// starts on a bar steers.
TEST(Letterbox, OnATallPhoneAPressOnABarLandsOnThePicturesEdge) {
    Game g(1080, 2400, "", 1);
    ASSERT_GT(g.box.y, 100) << "bars above and below";
    g.Frames(120);  // level 1's loading overlay
    ASSERT_TRUE(g.Shown("Canvas/gameReady"));
    g.pointer.at = {540, 30};  // on the bottom bar
    g.pointer.held = true;
    g.Frames(1);
    g.pointer.held = false;
    g.Frames(1);
    ASSERT_TRUE(g.pm().isStart) << "a tap on the bar below the picture starts the level";

    const float x0 = g.engine.world().FindObject("Player")->transform().position().x;
    g.pointer.at = {g.box.x + g.box.width * 0.6f, 10};
    g.pointer.held = true;
    g.Frames(2);
    for (int i = 1; i <= 10; ++i) {
        g.pointer.at.x = g.box.x + g.box.width * (0.6f - 0.02f * i);
        g.Frames(1);
    }
    g.pointer.held = false;
    g.Frames(2);
    EXPECT_LT(g.engine.world().FindObject("Player")->transform().position().x, x0 - 0.5)
        << "the drag on the bar steered";
}

TEST(Letterbox, SafeAreaInsetsKeepThePictureClearAndCentred) {
    // A 9:16 phone with a 60 px notch inset: the picture shrinks to stay clear of it.
    const Letterbox b = FitPortrait(1080, 1920, 0, 60);
    EXPECT_EQ(b.height, 1800);
    EXPECT_EQ(b.y, 60);
    EXPECT_LE(std::abs((1080 - b.width) - 2 * b.x), 1);
    EXPECT_EQ(b.ClampToPicture({-5, 5}).x, 0);
    EXPECT_EQ(b.ClampToPicture({-5, 5}).y, 0);
    EXPECT_EQ(b.ClampToPicture({2000, 3000}).y, static_cast<float>(b.height - 1));
    // Insets narrower than the bars change nothing.
    const Letterbox tall = FitPortrait(1080, 2400, 0, 60), plain = FitPortrait(1080, 2400);
    EXPECT_EQ(tall.width, plain.width);
    EXPECT_EQ(tall.y, plain.y);
}

// A first-time player's hints show while the level runs, stay until the player has both fired and
// steered, and never show again, also in a later run on the same save.
TEST(FirstHints, ShownUntilThePlayerFiresAndSteersThenNeverAgain) {
    const std::string dir = test::TempDir("gatecrash-hints");
    const std::string hints = "Canvas/inGame/Hints";
    {
        Game g(540, 960, dir, 1);
        g.Frames(120);
        EXPECT_FALSE(g.Shown(hints)) << "not before the level starts";
        g.Tap("Canvas/gameReady/TapArea");
        g.Frames(3);
        ASSERT_TRUE(g.Shown(hints));
        g.pointer.at = g.box.ToWindow({g.box.width * 0.5f, g.box.height * 0.25f});
        g.pointer.held = true;
        g.Frames(30);
        EXPECT_TRUE(g.Shown(hints)) << "fired, but not steered yet";
        for (int i = 1; i <= 10; ++i) {
            g.pointer.at = g.box.ToWindow({g.box.width * (0.5f - 0.03f * i), g.box.height * 0.25f});
            g.Frames(1);
        }
        g.pointer.held = false;
        g.Frames(2);
        EXPECT_FALSE(g.Shown(hints)) << "fired and steered";
        EXPECT_EQ(StoredSettings::GetInt("app.hintsSeen"), 1);
    }
    {
        Game g(540, 960, dir, 1);
        g.Frames(120);
        g.Tap("Canvas/gameReady/TapArea");
        g.Frames(10);
        EXPECT_FALSE(g.Shown(hints)) << "seen once, never again";
    }
}

// The bot with a person's hand: it acts on what it saw a reaction time ago, so the vehicle starts
// after the first block later than under the plain bot; the same seed plays the same run.
TEST(HumanBot, ReactsAQuarterSecondLateAndIsTheSameForTheSameSeed) {
    auto framesToReact = [](bool human, uint32_t seed, std::vector<float>* path) {
        Game g(540, 960, "", 1);
        AutoplayConfig cfg;
        cfg.human = human;
        cfg.seed = seed;
        g.engine.SetInputFeed(g.runtime.Autoplay(cfg, ""));
        int started = -1;
        for (int f = 0; f < 600; ++f) {
            g.Frames(1);
            GameObject* player = g.engine.world().FindObject("Player");  // a retry loads the scene anew
            if (!player) continue;
            if (started < 0 && g.pm().isStart) started = f;
            const float x = player->transform().position().x;
            if (path) path->push_back(x);
            if (started >= 0 && std::fabs(x) > 0.05f && !path) return f - started;
        }
        return -1;
    };
    const int bot = framesToReact(false, 1, nullptr), person = framesToReact(true, 1, nullptr);
    ASSERT_GT(bot, 0);
    EXPECT_GE(person, bot + 10) << "about 0.2 s (12 frames) or more later";
    std::vector<float> a, b;
    framesToReact(true, 5, &a);
    framesToReact(true, 5, &b);
    EXPECT_EQ(a, b);
}

// Stepping away runs no frames (the app's loop asks away()) and stops the sound; coming back
// in the middle of a level shows the pause screen, which only the player's press ends.
TEST(HostControls, ComingBackToARunningLevelShowsThePauseScreen) {
    Game g(540, 960);
    HostControls controls(g.engine, g.runtime);
    g.Tap("Canvas/increments/Ready");
    g.Frames(30);
    ASSERT_TRUE(g.pm().isStart);

    controls.SetAway(true);
    EXPECT_TRUE(controls.away());
    EXPECT_TRUE(g.runtime.outputPaused());
    controls.SetAway(false);
    EXPECT_FALSE(g.runtime.outputPaused());
    EXPECT_TRUE(g.ui().flag1);
    EXPECT_TRUE(g.Shown("Canvas/levelPaused"));
    EXPECT_FALSE(g.Shown("Canvas/inGame"));

    const double t = g.engine.time().time;
    g.Frames(120);
    EXPECT_EQ(g.engine.time().time, t) << "paused until the player resumes";
    EXPECT_TRUE(g.Shown("Canvas/levelPaused"));

    g.Tap("Canvas/levelPaused/Card/Resume");
    EXPECT_FALSE(g.ui().flag1);
    g.Frames(10);
    EXPECT_GT(g.engine.time().time, t);
    EXPECT_FLOAT_EQ(g.engine.time().timeScale, 1.2f);
}

TEST(HostControls, ComingBackOutsideALevelJustGoesOn) {
    Game g(540, 960);
    HostControls controls(g.engine, g.runtime);
    controls.SetAway(true);
    controls.SetAway(false);
    EXPECT_FALSE(g.ui().flag1);
    EXPECT_TRUE(g.Shown("Canvas/gameReady"));
    EXPECT_FALSE(controls.TogglePause()) << "Escape does nothing before the start";
}

// Escape / P go through the pause button's own operation, both ways.
TEST(HostControls, ThePauseKeyPausesAndResumesARunningLevel) {
    Game g(540, 960);
    HostControls controls(g.engine, g.runtime);
    g.Tap("Canvas/increments/Ready");
    g.Frames(10);
    EXPECT_TRUE(controls.TogglePause());
    EXPECT_TRUE(g.ui().flag1);
    EXPECT_EQ(g.engine.time().timeScale, 0.0f);
    EXPECT_TRUE(controls.TogglePause());
    EXPECT_FALSE(g.ui().flag1);
    EXPECT_FLOAT_EQ(g.engine.time().timeScale, 1.2f);
}

// M silences the whole app and is remembered by the next run, apart from the game's own sound
// button, whose mute is never stored.
TEST(HostControls, TheAppWideMuteIsRestoredOnTheNextRun) {
    const std::string dir = test::TempDir("gatecrash-mute");
    {
        Game g(540, 960, dir);
        HostControls controls(g.engine, g.runtime);
        EXPECT_FALSE(controls.muted());
        controls.ToggleMute();
        EXPECT_TRUE(g.runtime.outputSilenced());
        EXPECT_FALSE(g.ui().flag3) << "the game's sound button is left alone";
    }
    {
        Game g(540, 960, dir);
        HostControls controls(g.engine, g.runtime);
        EXPECT_TRUE(controls.muted());
        EXPECT_TRUE(g.runtime.outputSilenced());
        EXPECT_FALSE(g.ui().flag3);
        controls.ToggleMute();
    }
    {
        Game g(540, 960, dir);
        HostControls controls(g.engine, g.runtime);
        EXPECT_FALSE(controls.muted());
        EXPECT_FALSE(g.runtime.outputSilenced());
    }
    std::filesystem::remove_all(dir);
}

TEST(Desktop, WithoutADisplayTheGameSaysSoInOneLineAndExits1) {
    const std::string dir = test::TempDir("gatecrash-nodisplay");
    test::RunResult r = test::RunGame({"--data-dir", dir + "/data", "--frames", "5"},
                                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc
