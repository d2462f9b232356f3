// The app's start: with no scene asked for, it plays the intro and then loads the game scene.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

TEST(Startup, TheIntroPlaysForAboutFiveAndAHalfSecondsAndThenTheGameSceneIsIn) {
    const std::string dir = TempDir("gatecrash-startup");
    // 1/60 s frames: frame 300 is 5 s in, frame 400 well after the load at about 5.5 s.
    RunResult r = RunGame({"--headless", "--data-dir", dir + "/data", "--frames", "400", "--dump-state",
                           dir + "/dump.json", "--dump-frame", "300", "--dump-frame", "400", "--screenshot",
                           dir + "/intro.png", "--screenshot-frame", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Frame 100 shows the clip over the camera: the light lane of its first shot, where the
    // title card behind it is navy.
    int w = 0, h = 0, n = 0;
    unsigned char* shot = stbi_load((dir + "/intro.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(shot, nullptr);
    const unsigned char* lane = shot + (static_cast<size_t>(h) * 7 / 10 * w + w * 3 / 4) * 4;
    EXPECT_GT(lane[0] + lane[1] + lane[2], 420) << int(lane[0]) << "," << int(lane[1]) << "," << int(lane[2]);
    stbi_image_free(shot);

    const nlohmann::json intro = LoadDump(dir + "/dump-300.json");
    EXPECT_EQ(intro["scene"], 0);
    EXPECT_EQ(intro["sceneName"], "startup.json");
    const auto& video = DumpFields(intro, "IntroVideo", "VideoPlayer");
    ASSERT_FALSE(video.is_null());
    const float alpha = video["targetCameraAlpha"];
    EXPECT_GT(alpha, 0.0f) << "still fading";
    EXPECT_LT(alpha, 1.0f);
    EXPECT_FALSE(DumpObject(intro, "Player").is_object()) << "the game scene is not in yet";

    const nlohmann::json game = LoadDump(dir + "/dump-400.json");
    EXPECT_EQ(game["scene"], 1);
    EXPECT_EQ(game["sceneName"], "game.json");
    for (const char* path : {"Player", "LevelManager", "Canvas", "CameraRig/Main Camera"})
        EXPECT_TRUE(DumpObject(game, path).is_object()) << path;
    EXPECT_FALSE(DumpObject(game, "IntroVideo").is_object()) << "the start-up scene is gone";
    EXPECT_EQ(DumpObject(game, "Services")["kept"], true) << "kept across the load";
    std::filesystem::remove_all(dir);
}

// A tap during the clip goes straight to the loader, which brings the game scene in long before
// the clip's own 5.5 s.
TEST(Startup, ATapSkipsTheIntroToTheLoader) {
    const std::string dir = TempDir("gatecrash-skip");
    WriteFile(dir + "/tap.txt", "wait 30\ndown 50% 50%\nwait 1\nup\n");
    RunResult r = RunGame({"--headless", "--data-dir", dir + "/data", "--frames", "150", "--input", dir + "/tap.txt",
                           "--dump-state", dir + "/dump.json", "--dump-frame", "32", "--dump-frame", "150"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json skipped = LoadDump(dir + "/dump-32.json");
    EXPECT_EQ(skipped["scene"], 0);
    EXPECT_TRUE(DumpObject(skipped, "Canvas/LoadingScreen")["activeSelf"].get<bool>()) << "the loader shows";
    const nlohmann::json game = LoadDump(dir + "/dump-150.json");
    EXPECT_EQ(game["scene"], 1);
    EXPECT_TRUE(DumpObject(game, "Player").is_object());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc::test

namespace gc::test {
namespace {

// The game's own lines (a timer ending) go to the dump, the data folder's log file and
// --quit-on-log; standard output shows them only with --verbose (warnings always: the bad
// input table reads store warnings there).
TEST(Startup, StandardOutputShowsWarningsUnlessVerbose) {
    const std::string dir = TempDir("gatecrash-quiet");
    const std::string scene = std::string(GATECRASH_SOURCE_DIR) + "/assets/scenes/widgets-sandbox.json";
    auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--scene", scene, "--frames", "300", "--data-dir",
                                         dir + "/" + name, "--dump-state", dir + "/" + name + ".json"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    };
    const RunResult quiet = run("quiet", {"--quit-on-log", "Timer 2 ended"});
    EXPECT_EQ(quiet.out.find("Timer 2 ended"), std::string::npos) << quiet.out;
    const nlohmann::json dump = LoadDump(dir + "/quiet.json");
    EXPECT_TRUE(Logged(dump, "Timer 2 ended"));
    EXPECT_LT(dump["frame"].get<long long>(), 300) << "--quit-on-log saw it";
    EXPECT_NE(ReadFile(dir + "/quiet/gatecrash.log").find("Timer 2 ended\n"), std::string::npos);
    const RunResult verbose = run("verbose", {"--verbose"});
    EXPECT_NE(verbose.out.find("Timer 2 ended\n"), std::string::npos) << verbose.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc::test
