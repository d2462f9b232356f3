// The boss fight on the real game scene, headless, from a store at level 5.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

// Entry i holds frame (i + 1) * every, as frame 0 is not dumped.
struct BossRun {
    RunResult result;
    std::vector<nlohmann::json> dumps;  // one per dumped frame, in order
};

// Runs level 5 for `frames`, dumping every `every` frames: with the bot, or with an input script.
BossRun PlayLevel5(const std::vector<std::string>& script, int frames, int every) {
    std::string dir = TempDir("gatecrash-boss");
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "7",
                                     "--set", "levelCount=int:5", "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    // An empty script means the bot plays; otherwise the lines are written to a file and given as
    // input.
    if (script.empty()) {
        args.push_back("--autoplay");
    } else {
        std::string text;
        for (auto& l : script) text += l + "\n";
        WriteFile(dir + "/input.txt", text);
        args.insert(args.end(), {"--input", dir + "/input.txt"});
    }
    for (int f = every; f <= frames; f += every) args.insert(args.end(), {"--dump-frame", std::to_string(f)});
    BossRun r;
    r.result = RunGame(args);
    // This loop has to step through the same frames as the one that asked for the dumps. Each file
    // carries its frame number before the extension: dump.json becomes dump-25.json, dump-50.json
    // and so on.
    for (int f = every; f <= frames; f += every) r.dumps.push_back(LoadDump(dir + "/dump-" + std::to_string(f) + ".json"));
    return r;
}

// The meteor of the boss in play, or null json.
const nlohmann::json& MeteorOf(const nlohmann::json& dump) {
    // Static because the function returns a reference, which must outlive the call when nothing is
    // found. A meteor that is found is a reference into the dump, valid only as long as the dump
    // is.
    static const nlohmann::json none;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        // "/Meteor" is 7 characters long; the size test keeps the subtraction from wrapping round
        // on a shorter path.
        if (path.rfind("Boss", 0) == 0 && path.size() > 7 && path.compare(path.size() - 7, 7, "/Meteor") == 0)
            return o;
    }
    return none;
}

// Counts active objects only. The defaults let objects without a tag or an active flag count as no
// match.
int Tagged(const nlohmann::json& dump, const std::string& tag) {
    int n = 0;
    for (const auto& o : dump["objects"]) n += o.value("tag", "") == tag && o.value("activeInHierarchy", false);
    return n;
}

// Counts hit effects at the scene root: a path with a slash is a child of something else and is
// left out.
int Sparks(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        n += path.rfind("Boss", 0) == 0 && path.find("Hit(Clone)") != std::string::npos && path.find('/') == std::string::npos;
    }
    return n;
}

void ExpectInLane(const nlohmann::json& meteor) {
    const double x = meteor["position"][0], y = meteor["position"][1];
    EXPECT_LT(std::fabs(x), 5.8) << "inside the walls";
    EXPECT_GT(y, 0.3) << "above the ground";
    EXPECT_LT(y, 12.0) << "below the boss";
}

TEST(BossFight, TheBotKnocksCubesOffTheBossWhileTheMeteorStaysInTheLane) {
    BossRun r = PlayLevel5({}, 1500, 25);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    int meteors = 0, knocked = 0, sparked = 0;
    for (const auto& d : r.dumps) {
        SCOPED_TRACE(d["frame"].dump());
        const auto& meteor = MeteorOf(d);
        // The bot's run may have moments with no meteor in play, so those dumps are skipped
        // instead of failing.
        if (meteor.is_null() || !meteor["activeInHierarchy"].get<bool>()) continue;
        ++meteors;
        ExpectInLane(meteor);
        const int placed = DumpFields(d, "Player", "PlayerManager")["bossSize"];
        const int left = Tagged(d, "pixel");
        EXPECT_LE(left, placed);
        knocked += left < placed;
        sparked += Sparks(d) > 0;
    }
    // There are 1500 / 25 = 60 dumps. Without this minimum, a run that skipped them all would
    // leave the lane checks untested.
    EXPECT_GT(meteors, 20) << "a boss with its meteor was in play";
    EXPECT_GT(knocked, 5) << "the bullets knock cubes off the boss";
    EXPECT_GT(sparked, 5) << "and spark at its edge";
}

TEST(BossFight, HoldingFireUnderTheBossTheMeteorBouncesInTheLaneUntilItReachesTheVehicle) {
    // 60 s of game time, standing still in the middle and firing.
    BossRun r = PlayLevel5({"wait 40", "tap Canvas/gameReady/TapArea", "wait 10", "down 50% 80%"}, 3000, 50);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    bool lost = false;
    // Starts above any real cube count, so the first dump replaces it.
    int fewest = 1 << 30, placed = 0;
    for (const auto& d : r.dumps) {
        SCOPED_TRACE(d["frame"].dump());
        const auto& meteor = MeteorOf(d);
        // Unlike in the bot's run, the meteor must exist in every dump, from frame 50 to the end.
        ASSERT_FALSE(meteor.is_null());
        ExpectInLane(meteor);
        placed = DumpFields(d, "Player", "PlayerManager")["bossSize"];
        fewest = std::min(fewest, Tagged(d, "pixel"));
        // Latches: one dump with the fail panel open is enough.
        lost = lost || DumpObject(d, "Canvas/failPanel")["activeSelf"].get<bool>();
    }
    EXPECT_LT(fewest, placed) << "the bullets under the boss knocked cubes off";
    EXPECT_TRUE(lost) << "the meteor reached the vehicle";
    EXPECT_TRUE(Logged(r.dumps.back(), "gameover"));
}

}  // namespace
}  // namespace gc::test
