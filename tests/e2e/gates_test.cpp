// The shipped game scene and bullet templates, headless, through the fire button: a multiplier
// gate turns one bullet into as many as its factor says, and released split pieces end.
#include <gtest/gtest.h>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

// Active objects carrying the bullet's own tag in the tree of the bullet root at `path`: the
// bullet and the group members a gate switched on.
int BulletsIn(const nlohmann::json& dump, const std::string& path) {
    const std::string tag = DumpObject(dump, path)["tag"];
    int n = 0;
    for (const auto& o : dump["objects"]) {
        const std::string p = o["path"];
        const bool inTree = p == path || p.rfind(path + "/", 0) == 0;
        if (inTree && o["tag"] == tag && o["activeInHierarchy"].get<bool>()) ++n;
    }
    return n;
}

// Plays `script` on the game scene and returns the dumps of the given frames (the last one ends
// the run).
std::vector<nlohmann::json> Play(const std::vector<std::string>& script, const std::vector<std::string>& args,
                                 const std::vector<int>& frames) {
    const std::string dir = TempDir("gatecrash-gates");
    std::string text;
    for (const auto& l : script) text += l + "\n";
    WriteFile(dir + "/run.input", text);
    std::vector<std::string> all = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--input",
                                    dir + "/run.input", "--frames", std::to_string(frames.back()), "--dump-state",
                                    dir + "/dump.json"};
    all.insert(all.end(), args.begin(), args.end());
    for (int f : frames) all.insert(all.end(), {"--dump-frame", std::to_string(f)});
    RunResult r = RunGame(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> dumps;
    // One dump frame writes the file as named; several add the frame to each name.
    for (int f : frames)
        dumps.push_back(LoadDump(frames.size() == 1 ? dir + "/dump.json" : dir + "/dump-" + std::to_string(f) + ".json"));
    return dumps;
}

TEST(Gates, AGateOfFactorNMakesNBulletsOfOne) {
    // Level 3 shows the multiplier gate. Each seed draws a gate at x = -3, whose pane spans the
    // vehicle's centre line, so the held fire button alone sends bullets through it. The blocks
    // are too strong to break in this short run.
    const struct {
        int seed;
        const char* factor;
        int bullets;
    } cases[] = {{6, "x3", 3}, {3, "x4", 4}, {1, "x5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        const nlohmann::json dump = Play(
            {"wait 29", "tap Canvas/gameReady/TapArea", "wait 3", "fire down"},
            {"--seed", std::to_string(c.seed), "--set", "levelCount=int:3", "--set", "levelPower=int:400", "--set",
             "FireRate=float:0.19"},
            {75})[0];
        ASSERT_EQ(DumpFields(dump, "Gate/Label", "TextLabel3D")["text"], c.factor);
        int past = 0;
        for (const auto& o : dump["objects"]) {
            const std::string p = o["path"];
            if (p.rfind("Bullet(Clone)", 0) != 0 || p.find('/') != std::string::npos) continue;
            const double y = o["position"][1];
            // The group appears 0.2 s after the entry, about 4.4 units past the gate (y = 6.88).
            if (y > 12) {
                EXPECT_EQ(BulletsIn(dump, p), c.bullets) << p << " at y " << y;
                ++past;
            } else if (y < 6) {
                EXPECT_EQ(BulletsIn(dump, p), 1) << p << " at y " << y;
            }
        }
        EXPECT_GT(past, 0);
    }
}

TEST(Gates, ReleasedSplitPiecesEndOverALongVolley) {
    // Level 7 brings the split gate; weak blocks drop triple-shot pick-ups, which the drag to the
    // right collects, so bullets through a "Gate" release their side pieces from then on.
    const std::vector<nlohmann::json> dumps = Play({"wait 29", "tap Canvas/gameReady/TapArea", "fire down", "wait 224", "down 149.464 60%", "wait 1",
                "move 270 60%", "wait 1", "move 390.536 60%"},
               {"--seed", "4", "--set", "levelCount=int:7", "--set", "levelPower=int:12", "--set",
                "FireRate=float:0.1"},
               {600, 1100});
    auto pieces = [](const nlohmann::json& d) {
        std::vector<double> ys;
        for (const auto& o : d["objects"]) {
            const std::string p = o["path"];
            if (p.rfind("Piece", 0) == 0 && p.find('/') == std::string::npos) ys.push_back(o["position"][1]);
        }
        return ys;
    };
    ASSERT_GE(DumpFields(dumps[0], "Player", "PlayerManager")["multi"].get<int>(), 2);
    const std::vector<double> during = pieces(dumps[0]);
    // Released pieces fly while the volley goes on, at most their lifetime's worth of shots...
    EXPECT_GT(during.size(), 0u);
    EXPECT_LE(during.size(), 60u);
    for (double y : during) EXPECT_LE(y, 36.0);  // ...and never beyond the lane's far end
    // and all of them have ended 500 frames later.
    EXPECT_TRUE(pieces(dumps[1]).empty());
}

}  // namespace
}  // namespace gc::test
