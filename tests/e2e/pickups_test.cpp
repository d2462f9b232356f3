// Coins picked up in the real game: the bot breaks level 1's block, drives over its coins, and
// each one is paid into the stored balance and counted on the vehicle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

int StoredCoins(const std::string& dataDir) {
    const std::string out = dataDir + "/coin.txt";
    const std::string cmd = "sqlite3 '" + dataDir +
                            "/settings.sqlite' \"SELECT value FROM settings WHERE key='Coin'\" > '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return -1;
    return std::atoi(ReadFile(out).c_str());
}

TEST(PickUps, TheBotsCoinsArePaidTwoEachIntoTheStoredBalanceAndCounted) {
    const std::string dir = TempDir("gatecrash-pickups");
    const std::string data = dir + "/data";
    // By frame 450 of this run the block is broken and its coins are taken; the level's reward
    // comes later.
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", data, "--seed", "3", "--autoplay", "--frames",
                           "450", "--set", "Coin=int:100", "--dump-state", dir + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = LoadDump(dir + "/dump.json");
    const auto& pm = DumpFields(dump, "Player", "PlayerManager");
    ASSERT_FALSE(pm.is_null());
    ASSERT_FALSE(pm["money"].get<bool>()) << "the run reached the level reward: stop it earlier";
    EXPECT_GE(pm["destroyCube"].get<int>(), 1);
    const int picked = pm["goldSayi"].get<int>();
    EXPECT_GE(picked, 1);
    EXPECT_EQ(StoredCoins(data), 100 + 2 * picked);
}

}  // namespace
}  // namespace gc::test
