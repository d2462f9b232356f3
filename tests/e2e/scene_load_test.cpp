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

// The real app in this process: the bot's first tap skips the intro to the loader, then it plays
// with a fixed seed. `prepared` false makes the load do all its work at the switch.
std::string PlayFromStart(bool prepared, const std::string& dir) {
    std::vector<std::string> args = {"gatecrash", "--headless", "--data-dir", dir + "/data", "--seed", "11",
                                     "--autoplay", "--frames", "260", "--set", "levelCount=int:3",
                                     "--dump-state", dir + "/dump.json", "--dump-frame", "260"};
    Log::Clear();  // the log is the process's: each run's dump shows only its own lines
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    App app;
    EXPECT_FALSE(app.Start(static_cast<int>(args.size()), argv.data()).has_value());
    app.engine().SetPreparedLoads(prepared);
    while (app.Frame()) {
    }
    EXPECT_EQ(app.Stop(), 0);
    return ReadFile(dir + "/dump.json");
}

TEST(SceneLoad, AGameSceneBuiltOverTheLoadersFramesPlaysLikeOneLoadedAtOnce) {
    const std::string a = TempDir("gatecrash-staged"), b = TempDir("gatecrash-at-once");
    const std::string staged = PlayFromStart(true, a), atOnce = PlayFromStart(false, b);
    const nlohmann::json dump = nlohmann::json::parse(staged);
    ASSERT_EQ(dump["scene"], 1);
    ASSERT_TRUE(DumpObject(dump, "Player").is_object());
    EXPECT_GT(CountRoots(dump, "Bullet(Clone)") + CountRoots(dump, "Bullet1(Clone)"), 0) << "the level is under way";
    EXPECT_TRUE(staged == atOnce) << "the state dumps at frame 260 differ";
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

}  // namespace
}  // namespace gc::test
