// Level content on the real game scene: the objects of a level and the boss of a boss level.
#include <gtest/gtest.h>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

nlohmann::json RunTo(const std::string& dir, int frames, const std::vector<std::string>& sets,
                     const std::string& script) {
    WriteFile(dir + "/input.txt", script);
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "11",
                                     "--input", dir + "/input.txt", "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    for (auto& s : sets) args.insert(args.end(), {"--set", s});
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LoadDump(dir + "/dump.json");
}

int CountKind(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& o : dump["objects"]) {
        std::string p = o["path"];
        bool kind = p.find("Bolunen(Clone)") != std::string::npos || p.find("Bolunemeyen(Clone)") != std::string::npos;
        if (kind && p.find('/') == std::string::npos) ++n;
    }
    return n;
}

TEST(LevelFlow, ATapOnLevelTwoPlacesItsObjectsAFifthOfASecondApartAndRecordsTheStart) {
    std::string dir = TempDir("gatecrash-flow");
    const std::string tap = "wait 30\ntap Canvas/gameReady/TapArea\n";
    // The tap lands in frame 31; objects are placed at once and then every 0.4 s (20 frames).
    nlohmann::json first = RunTo(dir, 33, {"levelCount=int:2", "levelPower=int:14"}, tap);
    int placedAtOnce = CountKind(first);
    nlohmann::json later = RunTo(dir, 75, {"levelCount=int:2", "levelPower=int:14"}, tap);
    int placed = CountKind(later);
    EXPECT_EQ(placedAtOnce, 1);
    EXPECT_TRUE(placed == 2 || placed == 3) << placed;
    int dieCube = DumpFields(later, "Player", "PlayerManager")["dieCube"];
    EXPECT_TRUE(dieCube == 2 || dieCube == 3 || dieCube == 6 || dieCube == 9) << dieCube;
    // The start event is in the event file.
    std::string events = dir + "/data/events.sqlite";
    std::string out = dir + "/events.txt";
    std::system(("sqlite3 '" + events + "' \"SELECT status || ':' || name FROM events ORDER BY seq\" > '" + out + "'").c_str());
    EXPECT_NE(ReadFile(out).find("start:2"), std::string::npos) << ReadFile(out);
}

TEST(LevelFlow, LevelFivePlacesTheFirstBossInViewAndCountsItsCubes) {
    std::string dir = TempDir("gatecrash-flow");
    nlohmann::json dump = RunTo(dir, 60, {"levelCount=int:5"}, "wait 30\ntap Canvas/gameReady/TapArea\n");
    const auto& pm = DumpFields(dump, "Player", "PlayerManager");
    int bossSize = pm["bossSize"];
    EXPECT_GT(bossSize, 100);
    // The tap fires one shot, which may knock a cube off the outline.
    EXPECT_LE(static_cast<int>(pm["pixelSize"].size()), bossSize);
    EXPECT_GE(static_cast<int>(pm["pixelSize"].size()), bossSize - 2);
    ASSERT_EQ(pm["Boss"].size(), 1u);
    std::string boss = pm["Boss"][0];
    // The art is centred on the lane (the root is the spawn origin, left of the centre).
    const auto& o = DumpObject(dump, boss + "/Art");
    ASSERT_FALSE(o.is_null()) << boss;
    double x = o["position"][0], y = o["position"][1];
    EXPECT_NEAR(x, 0, 2.0);
    EXPECT_GT(y, 8);
    EXPECT_LT(y, 25);
}

}  // namespace
}  // namespace gc::test
