// The state dump of the real game shows what is not scene data: the steering's run-time
// factors, the vehicle's shot timing and reward bonus, animator parameters, bodies' velocities,
// the listener's volume and the cannon's red flash.
#include <gtest/gtest.h>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

nlohmann::json Play(const std::vector<std::string>& script, int frames, const std::vector<std::string>& extra) {
    const std::string dir = TempDir("gatecrash-dump");
    std::string text;
    for (const auto& l : script) text += l + "\n";
    WriteFile(dir + "/run.input", text);
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "7",
                                     "--input", dir + "/run.input", "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LoadDump(dir + "/dump.json");
}

TEST(DumpState, ARunningLevelShowsSteeringShotTimingParametersVelocitiesAndVolume) {
    // Level 2, sound switched off, then a finger down and, in the last frame, 27 pixels to the left.
    const nlohmann::json d = Play({"wait 40", "tap Canvas/gameReady/TapArea", "wait 30",
                                   "tap Canvas/inGame/TopBar/Sound", "wait 5", "down 270 80%", "wait 20",
                                   "move 243 80%", "wait 1"},
                                  98, {"--set", "levelCount=int:2"});
    ASSERT_EQ(d["frame"], 98);
    EXPECT_EQ(d["listenerVolume"], 0.0);

    const auto& swerve = DumpFields(d, "Player", "SwerveInputSystem");
    EXPECT_FLOAT_EQ(swerve["_dragUnit"].get<float>(), 2.7f);  // half a percent of 540 pixels
    EXPECT_FLOAT_EQ(swerve["_moveFactorX"].get<float>(), -10.0f);
    EXPECT_FLOAT_EQ(swerve["_lastFrameFingerPositionX"].get<float>(), 243.0f);

    const auto& pm = DumpFields(d, "Player", "PlayerManager");
    const double time = d["time"];
    EXPECT_GT(pm["nextFire"].get<double>(), time);  // held fire: the next shot is pending
    EXPECT_LE(pm["nextFire"].get<double>(), time + pm["fireRate"].get<double>() + 1e-5);
    EXPECT_GE(pm["randomsayi"].get<int>(), 10);
    EXPECT_LT(pm["randomsayi"].get<int>(), 20);

    EXPECT_EQ(DumpRunState(d, "Player", "Animator")["parameters"],
              nlohmann::json::parse(R"({"Input0": false, "Input1": true})"));

    // Blocks drift towards -x at up to 1.9 units per second and never move along z.
    int blocks = 0;
    for (const auto& o : d["objects"]) {
        const std::string p = o["path"];
        if (p.rfind("Bolunemeyen(Clone)", 0) != 0 && p.rfind("DordeBolunen(Clone)", 0) != 0) continue;
        if (p.find('/') != std::string::npos) continue;
        const auto& v = DumpRunState(d, p, "RigidBody")["velocity"];
        ASSERT_TRUE(v.is_array()) << p;
        EXPECT_GE(v[0].get<double>(), -1.9 - 1e-5) << p;
        EXPECT_LE(v[0].get<double>(), 0.0) << p;
        EXPECT_NEAR(v[2].get<double>(), 0.0, 1e-3) << p;
        EXPECT_TRUE(DumpRunState(d, p, "RigidBody")["angularVelocity"].is_array()) << p;
        ++blocks;
    }
    EXPECT_GT(blocks, 0);
}

TEST(DumpState, ABlockOnTheCannonShowsTheRedFlashInTheBodySlot) {
    const nlohmann::json d = Play({"wait 110", "tap Canvas/gameReady/TapArea", "wait 10", "down 50% 80%", "wait 2",
                                   "up", "wait 3000"},
                                  3000, {"--quit-on-log", "gameover"});
    ASSERT_TRUE(Logged(d, "gameover"));
    const auto& colors = DumpRunState(d, "Player/Cannon/Body", "MeshRenderer")["colors"];
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[3], nlohmann::json::parse("[1.0, 0.0, 0.0, 1.0]"));
    EXPECT_NE(colors[2], colors[3]);  // only the body slot flashes
    EXPECT_EQ(DumpRunState(d, "Player", "Animator")["parameters"],
              nlohmann::json::parse(R"({"Input0": true, "Input1": false})"));
}

}  // namespace
}  // namespace gc::test
