// The bot on the real game: what it leaves at each moment, a boss win that moves on by
// exactly one level, and the progress its wins leave being the one --level gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "game/state/stored_progress.h"
#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Moments(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AutoplayRun, LevelNineThenTheBossOfTenEachMoveOnByOneLevel) {
    // The boss level opens its win panel while the celebration is still deciding the level: the
    // button level 9 showed was once still in view then, and a tap at once skipped to 18.
    for (const char* settle : {"2", "0"}) {
        SCOPED_TRACE(std::string("next tapped ") + settle + " s after the win panel opens");
        const std::string dir = TempDir("gatecrash-autoplay");
        fs::create_directories(dir + "/moments");
        RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "2",
                               "--autoplay=greedy", "--autoplay-levels", "10", "--autoplay-dumps", dir + "/moments",
                               "--autoplay-settle", settle, "--frames", "20000", "--set", "levelCount=int:9",
                               "--set", "levelPower=int:84", "--set", "FireRate=float:0.08", "--set",
                               "Damage=float:1000"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto names = Moments(dir + "/moments");
        ASSERT_FALSE(names.empty());
        std::vector<std::string> kinds;
        int wins = 0;
        for (const std::string& n : names) {
            const nlohmann::json m = LoadDump(dir + "/moments/" + n);
            const std::string moment = m["autoplay"]["moment"];
            EXPECT_NE(n.find(moment), std::string::npos) << n;
            kinds.push_back(moment);
            if (moment == "win") {
                ++wins;
                EXPECT_TRUE(m.contains("objects")) << "a decision is a whole state dump";
                EXPECT_GT(m["autoplay"]["shots"].get<int>(), 0);
            }
            ASSERT_TRUE(m["stored"].contains("levelCount")) << n;
        }
        ASSERT_EQ(kinds.back(), "ready");
        EXPECT_EQ(wins, 2) << "levels 9 and 10, lost tries aside";
        const nlohmann::json last = LoadDump(dir + "/moments/" + names.back());
        EXPECT_EQ(last["stored"]["levelCount"], 11);
        EXPECT_EQ(last["autoplay"]["level"], 11) << "as the level label shows it";
    }
}

TEST(AutoplayRun, WonBossLevelsLeaveNothingOfTheBossInTheScene) {
    // The scene lives on through won levels: each boss once stayed in it, deactivated with all
    // its cubes, beside the bursts of its coin drops. Won at the first try from --level 10, each
    // level starts with the level power and boss --level would give it.
    const std::string dir = TempDir("gatecrash-autoplay");
    fs::create_directories(dir + "/moments");
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "2",
                           "--autoplay=greedy", "--autoplay-levels", "21", "--autoplay-dumps", dir + "/moments",
                           "--frames", "40000", "--level", "10", "--set", "FireRate=float:0.08", "--set",
                           "Damage=float:1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> afterBoss;
    std::set<int> started;
    for (const std::string& n : Moments(dir + "/moments")) {
        const nlohmann::json m = LoadDump(dir + "/moments/" + n);
        if (m["autoplay"]["moment"] == "ready") {
            started.insert(m["stored"]["levelCount"].get<int>());
            const game::LevelProgress at = game::ProgressAtLevel(m["stored"]["levelCount"]);
            EXPECT_EQ(m["stored"]["levelPower"], at.levelPower) << n;
            EXPECT_EQ(m["stored"]["Boss"], at.boss) << n;
        }
        if (m["autoplay"]["moment"] != "win") continue;
        const int level = m["stored"]["levelCount"];
        if (game::IsBossLevel(level)) continue;  // its own boss is still there
        int left = 0;
        for (const auto& o : m["objects"]) {
            const std::string path = o["path"];
            if (path.rfind("Boss", 0) == 0 || path.rfind("Consss", 0) == 0) ++left;
        }
        EXPECT_EQ(left, 0) << "level " << level;
        if (game::IsBossLevel(level - 1)) afterBoss.push_back(level);
    }
    EXPECT_EQ(afterBoss, (std::vector<int>{11, 16, 21})) << "each level after a boss won at the first try";
    EXPECT_EQ(started.size(), 13u) << "levels 10 to 22";
    EXPECT_EQ(*started.begin(), 10);
}

}  // namespace
}  // namespace gc::test
