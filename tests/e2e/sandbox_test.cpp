// The sandbox scenes, headless through the real binary: each runs without an error line and
// shows what it is there to show.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

nlohmann::json RunScene(const std::string& file, int frames, const std::vector<std::string>& extra = {}) {
    const std::string dir = TempDir("gatecrash-sandbox");
    std::vector<std::string> args = {"--headless", "--scene", std::string(GATECRASH_SOURCE_DIR) + "/assets/scenes/" + file,
                                     "--data-dir", dir + "/data", "--seed", "3", "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LoadDump(dir + "/dump.json");
}

std::vector<std::string> Errors(const nlohmann::json& dump) {
    std::vector<std::string> errors;
    for (const auto& l : dump["log"]) {
        const std::string line = l;
        if (line.rfind("error", 0) == 0) errors.push_back(line);
    }
    return errors;
}

TEST(Sandboxes, EachSceneRunsWithoutAnErrorAndShowsItsPiece) {
    const struct {
        const char* file;
        int frames;
        std::function<void(const nlohmann::json&)> check;
    } scenes[] = {
        // Blocks reach the cannon: the level is lost there too, with no game UI to show it.
        {"enemy-sandbox.json", 600,
         [](const nlohmann::json& d) {
             EXPECT_TRUE(Logged(d, "gameover"));
             EXPECT_TRUE(DumpFields(d, "Player", "PlayerManager")["final"].get<bool>());
         }},
        // 6 s: the first two missiles have reached the far trigger and wait in the pool again.
        {"missiles-sandbox.json", 300,
         [](const nlohmann::json& d) {
             const auto missiles = DumpRoots(d, "Missile(Clone)");
             ASSERT_EQ(missiles.size(), 3u);
             int inFlight = 0, takenBack = 0;
             for (const auto& m : missiles) {
                 if (m["activeSelf"].get<bool>()) ++inFlight;
                 else if (m["position"][1].get<double>() > 20) ++takenBack;
             }
             EXPECT_GE(inFlight, 1);
             EXPECT_GE(takenBack, 1);
             // The cubes fell through the ammo's trigger to the near end.
             for (const auto& p : DumpRoots(d, "Pixel")) EXPECT_LT(p["position"][1].get<double>(), 3) << p["path"];
         }},
        // After the first 1/60 s frame each piece flies up the lane to the side it drew, at
        // (±1, 1, 0) × 1/60 × its forceCount of 300; the follower stays where it is.
        {"gold-sandbox.json", 1,
         [](const nlohmann::json& d) {
             std::set<int> sides;
             for (const auto& g : DumpRoots(d, "Gold")) {
                 const std::string p = g["path"];
                 const int side = DumpFields(d, p, "GoldScript")["randomCount"];
                 sides.insert(side);
                 const auto& v = DumpRunState(d, p, "RigidBody")["velocity"];
                 EXPECT_NEAR(v[0].get<double>(), side == 1 ? 5 : -5, 1e-4) << p;
                 EXPECT_NEAR(v[1].get<double>(), 5, 1e-4) << p;
             }
             EXPECT_EQ(sides, (std::set<int>{1, 2}));
             EXPECT_EQ(DumpObject(d, "Follower")["position"], nlohmann::json::parse("[0.0, 12.0, 0.0]"));
         }},
        // Rewards of five leave every 1.5 s; the counter shows the coins that arrived.
        {"coins-sandbox.json", 200,
         [](const nlohmann::json& d) {
             const std::string shown = DumpFields(d, "Canvas/Counter/Text", "UiText")["text"];
             EXPECT_GE(std::stoi(shown), 5);
             EXPECT_EQ(DumpFields(d, "Reward", "RewardDemo")["sent"], 3);
         }},
        // The pick-up has landed on the vehicle: its pop-up, and the blocks' fixed damage on.
        {"power-sandbox.json", 100,
         [](const nlohmann::json& d) {
             EXPECT_TRUE(DumpObject(d, "PowerUp").is_null());
             EXPECT_FALSE(DumpObject(d, "WorldSpaceCanvas/powerUpUI(Clone)").is_null());
             EXPECT_TRUE(DumpFields(d, "DordeBolunen", "EnemyManager")["flag2"].get<bool>());
         }},
        // The bar's load completes within a few frames and the game scene replaces the loader.
        {"loader-sandbox.json", 10, [](const nlohmann::json& d) { EXPECT_EQ(d["sceneName"], "game.json"); }},
        {"widgets-sandbox.json", 60, [](const nlohmann::json& d) { EXPECT_FALSE(DumpObject(d, "Demo").is_null()); }},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.file);
        const nlohmann::json dump = RunScene(s.file, s.frames);
        ASSERT_TRUE(dump.contains("log"));
        EXPECT_EQ(Errors(dump), std::vector<std::string>{});
        s.check(dump);
    }
}

}  // namespace
}  // namespace gc::test
