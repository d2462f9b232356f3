// The end of a level on the real game scene, headless: the bot wins level 2 and is paid; a
// block that gets through fills the fail panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

std::string Text(const nlohmann::json& dump, const std::string& path) {
    const auto& f = DumpFields(dump, path, "UiText");
    return f.is_null() ? "" : f["text"].get<std::string>();
}
bool Shown(const nlohmann::json& dump, const std::string& path) {
    const auto& o = DumpObject(dump, path);
    return !o.is_null() && o["activeInHierarchy"].get<bool>();
}
int StoredInt(const std::string& dataDir, const std::string& key) {
    const std::string out = dataDir + "/value.txt";
    const std::string cmd = "sqlite3 '" + dataDir + "/settings.sqlite' \"SELECT value FROM settings WHERE key='" + key +
                            "'\" > '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return -1;
    return std::atoi(ReadFile(out).c_str());
}

TEST(LevelEnd, TheBotWinsLevelTwoSeesTheWinPanelAndIsPaid) {
    const std::string dir = TempDir("gatecrash-level-end");
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "1",
                                     "--set", "levelCount=int:2", "--autoplay", "--frames", "1200",
                                     "--dump-state", dir + "/dump.json"};
    for (int f = 50; f <= 1200; f += 50) args.insert(args.end(), {"--dump-frame", std::to_string(f)});
    RunResult r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    bool panel = false;
    for (int f = 50; f <= 1200; f += 50) {
        nlohmann::json dump = LoadDump(dir + "/dump-" + std::to_string(f) + ".json");
        ASSERT_TRUE(dump.contains("objects")) << f;
        if (!Shown(dump, "Canvas/winPanel")) continue;
        SCOPED_TRACE(f);
        const auto& pm = DumpFields(dump, "Player", "PlayerManager");
        const int destroyed = pm["destroyCube"];
        EXPECT_GT(pm["dieCube"].get<int>(), 0);
        EXPECT_EQ(destroyed, pm["dieCube"].get<int>());
        EXPECT_TRUE(pm["final"].get<bool>());
        EXPECT_FALSE(Shown(dump, "Canvas/inGame"));
        EXPECT_FALSE(Shown(dump, "Canvas/failPanel"));
        EXPECT_EQ(Text(dump, "Canvas/winPanel/Card/BlocksRow/BoomedCount"), std::to_string(destroyed));
        panel = true;
    }
    EXPECT_TRUE(panel) << "the win panel never showed";
    // The reward (10 to 19, plus twice the level) is in the store, and the bot went on: it
    // taps the next button only once it shows.
    EXPECT_GE(StoredInt(dir + "/data", "Coin"), 10 + 2 * 2);
    EXPECT_GE(StoredInt(dir + "/data", "levelCount"), 3);
}

TEST(LevelEnd, ABlockThatGetsThroughFillsTheFailPanel) {
    // Level 1: one shot places the block; nothing is destroyed and it falls on the vehicle.
    const std::string dir = TempDir("gatecrash-level-end");
    WriteFile(dir + "/input.txt", "wait 110\ntap Canvas/gameReady/TapArea\nwait 10\ndown 50% 80%\nwait 2\nup\nwait 3000\n");
    auto run = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "7",
                                         "--input", dir + "/input.txt", "--dump-state", dir + "/dump.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return LoadDump(dir + "/dump.json");
    };
    nlohmann::json lost = run({"--frames", "3000", "--quit-on-log", "gameover"});
    ASSERT_TRUE(Logged(lost, "gameover"));
    const int frame = lost["frame"];
    // The same run a few frames on: the fail display has run.
    std::system(("rm -rf '" + dir + "/data'").c_str());
    nlohmann::json shown = run({"--frames", std::to_string(frame + 3)});
    ASSERT_TRUE(Shown(shown, "Canvas/failPanel"));
    EXPECT_FALSE(Shown(shown, "Canvas/winPanel/Card/NextButton"));
    EXPECT_EQ(Text(shown, "Canvas/failPanel/Card/failYüzde"), ".0% Complated");
    const auto& slider = DumpFields(shown, "Canvas/failPanel/Card/Progress/failedSlider", "UiSlider");
    ASSERT_FALSE(slider.is_null());
    EXPECT_EQ(slider["value"].get<double>(), 0.0);
    EXPECT_EQ(slider["maxValue"].get<double>(), 3.0);  // level 1 asks for three blocks
    const auto& pm = DumpFields(shown, "Player", "PlayerManager");
    EXPECT_FALSE(pm["isFail"].get<bool>());
    EXPECT_TRUE(Shown(shown, "FailSound"));
}

}  // namespace
}  // namespace gc::test
