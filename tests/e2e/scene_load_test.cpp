// The loader's background load builds the game scene over its progress frames; the game must
// start exactly as it does when the whole load is done in the frame it completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

// The real app in this process with a fixed seed, dumped at its last frame. `prepared` false makes
// a load do all its work in the frame it comes in.
std::string PlayFromStart(bool prepared, const std::string& dir, std::vector<std::string> more, int frames) {
    std::vector<std::string> args = {"gatecrash", "--headless", "--data-dir", dir + "/data", "--seed", "11",
                                     "--frames", std::to_string(frames), "--set", "levelCount=int:3",
                                     "--dump-state", dir + "/dump.json", "--dump-frame", std::to_string(frames)};
    args.insert(args.end(), more.begin(), more.end());
    Log::Clear();  // the log is the process's: each run's dump shows only its own lines
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    App app;
    EXPECT_FALSE(app.Start(static_cast<int>(args.size()), argv.data()).has_value());
    app.engine().scenes().SetPreparedLoads(prepared);
    while (app.Frame()) {
    }
    EXPECT_EQ(app.Stop(), 0);
    return ReadFile(dir + "/dump.json");
}

// The bot's first tap skips the intro to the loader, then it plays.
TEST(SceneLoad, AGameSceneBuiltOverTheLoadersFramesPlaysLikeOneLoadedAtOnce) {
    const std::string a = TempDir("gatecrash-staged"), b = TempDir("gatecrash-at-once");
    const std::string staged = PlayFromStart(true, a, {"--autoplay"}, 260),
                      atOnce = PlayFromStart(false, b, {"--autoplay"}, 260);
    const nlohmann::json dump = nlohmann::json::parse(staged);
    ASSERT_EQ(dump["scene"], 1);
    ASSERT_TRUE(DumpObject(dump, "Player").is_object());
    EXPECT_GT(CountRoots(dump, "Bullet(Clone)") + CountRoots(dump, "Bullet1(Clone)"), 0) << "the level is under way";
    EXPECT_TRUE(staged == atOnce) << "the state dumps at frame 260 differ";
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// Untouched, the intro fades into the game scene, built over the fade: it comes in at the same
// frame and starts as one loaded in that frame.
TEST(SceneLoad, TheGameSceneBuiltOverTheIntrosFadeStartsLikeOneLoadedAtOnce) {
    const std::string a = TempDir("gatecrash-ahead"), b = TempDir("gatecrash-at-once");
    const std::string ahead = PlayFromStart(true, a, {}, 345), atOnce = PlayFromStart(false, b, {}, 345);
    const nlohmann::json dump = nlohmann::json::parse(ahead);
    ASSERT_EQ(dump["scene"], 1) << "the fade has ended by frame 345";
    ASSERT_TRUE(DumpObject(dump, "Player").is_object());
    EXPECT_TRUE(ahead == atOnce) << "the state dumps at frame 345 differ";
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

}  // namespace
}  // namespace gc::test
