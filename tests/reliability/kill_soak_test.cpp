// The kill soak: killed at any frame, the game leaves stored settings that open, are intact,
// hold the state of the last finished frame (or a later one), and that the game starts on.
// CI runs 10 kills; tools/kill-soak runs more (KILL_SOAK_KILLS, KILL_SOAK_SEED, KILL_SOAK_WRITER).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "KillSoak.h"
#include "support/RunGame.h"

namespace gc::soak {
namespace {

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The scripted writer changes several keys every frame; the game (once its scene is in the
// build) writes what a level writes. Both run unless KILL_SOAK_WRITER names one.
class KillSoak : public testing::TestWithParam<std::string> {};

TEST_P(KillSoak, NoKillLosesOrTearsAFrame) {
    const std::string only = Env("KILL_SOAK_WRITER", "");
    if (!only.empty() && only != GetParam()) GTEST_SKIP() << "KILL_SOAK_WRITER=" << only;
    if (GetParam() != "script" && !BuildHasGame()) GTEST_SKIP() << "the build has no game scene";
    SoakConfig cfg;
    cfg.kills = std::stoi(Env("KILL_SOAK_KILLS", "10"));
    cfg.seed = std::stoull(Env("KILL_SOAK_SEED", "1"));
    cfg.writer = GetParam();
    // The executable runs long enough for the bot to win levels: coins, level, power and the
    // shop's keys change as it plays.
    cfg.maxFrames = cfg.writer == "exe" ? 2400 : cfg.writer == "game" ? 600 : 240;
    cfg.workDir = test::TempDir("gatecrash-soak");
    ASSERT_FALSE(cfg.workDir.empty());
    SoakResult r = RunKillSoak(cfg);
    std::printf("%s seed=%llu\n", r.Summary().c_str(), cfg.seed);
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.kills, cfg.kills);
    EXPECT_EQ(r.reopened, cfg.kills);
    EXPECT_EQ(r.consistent, cfg.kills);
    EXPECT_EQ(r.lost, 0);
    if (r.problems.empty()) std::filesystem::remove_all(cfg.workDir);
}

INSTANTIATE_TEST_SUITE_P(Writers, KillSoak, testing::Values("script", "game", "exe"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gc::soak
