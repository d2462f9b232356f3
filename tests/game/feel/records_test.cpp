// The records' rules: what a run of wins, losses and coins leaves in the app's keys, and which
// wins break a record worth the badge.
#include <gtest/gtest.h>

#include "game/feel/AppKeys.h"
#include "game/feel/Records.h"
#include "platform/core/Engine.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

// An engine of its own, with the in-memory store every engine starts with.
struct StoreFixture : ::testing::Test {
    gc::Engine engine;
};

using RecordsRules = StoreFixture;

TEST_F(RecordsRules, ARunOfLevelsLeavesItsRecords) {
    // Levels 3 and 4 won, 5 (a boss) lost, then won twice, faster the second time.
    RecordBook::LevelStarted(3);
    EXPECT_TRUE(RecordBook::LevelWon(3, -1).empty()) << "a first win breaks nothing worth a badge";
    RecordBook::CoinsGained(12);
    RecordBook::LevelStarted(4);
    RecordBook::LevelWon(4, -1);
    RecordBook::LevelStarted(5);
    RecordBook::LevelFailed();
    RecordBook::LevelStarted(5);
    EXPECT_EQ(RecordBook::LevelWon(5, 64.0f), std::vector<std::string>{"FASTEST BOSS 1:04.0"});
    RecordBook::CoinsGained(0);
    RecordBook::CoinsGained(-5);  // spending is not earning back
    RecordBook::CoinsGained(30);
    RecordBook::LevelStarted(5);
    EXPECT_EQ(RecordBook::LevelWon(5, 80.0f), std::vector<std::string>{}) << "slower: no record";
    RecordBook::LevelStarted(5);
    const std::vector<std::string> broken = RecordBook::LevelWon(5, 41.25f);
    EXPECT_EQ(broken, (std::vector<std::string>{"WIN STREAK 3", "FASTEST BOSS 0:41.3"}));

    const RecordValues r = RecordBook::Read();
    EXPECT_EQ(r.bestLevel, 5);
    EXPECT_EQ(r.bossesBeaten, 3);
    EXPECT_EQ(r.coinsEarned, 42);
    EXPECT_EQ(r.longestStreak, 3) << "the two wins before the loss are a streak of 2";
    EXPECT_EQ(r.streak, 3);
    EXPECT_FLOAT_EQ(r.fastestBoss, 41.25f);
    EXPECT_EQ(r.fastestBossLevel, 5);
}

TEST_F(RecordsRules, AStartAtALowerLevelKeepsTheBestAndAStreakPastTheLongestIsNewEachWin) {
    RecordBook::LevelStarted(12);
    RecordBook::LevelStarted(2);
    EXPECT_EQ(RecordBook::Read().bestLevel, 12);
    for (int i = 1; i <= 4; ++i) {
        const auto broken = RecordBook::LevelWon(2, -1);
        EXPECT_EQ(broken.size(), i >= RecordBook::kStreakWorthABadge ? 1u : 0u) << i;
    }
    RecordBook::LevelFailed();
    EXPECT_TRUE(RecordBook::LevelWon(2, -1).empty()) << "a streak of 1 under the longest of 4";
    EXPECT_EQ(RecordBook::Read().longestStreak, 4);
}

TEST_F(RecordsRules, CountsStopAtTheLargestIntAndFightTimesRead) {
    gc::StoredSettings::SetInt(appkey::kCoinsEarned, 2147483000);
    RecordBook::CoinsGained(5000);
    EXPECT_EQ(RecordBook::Read().coinsEarned, 2147483647);
    for (auto [seconds, text] : {std::pair{0.0f, "0:00.0"}, {59.96f, "1:00.0"}, {125.44f, "2:05.4"}, {-3.0f, "0:00.0"}})
        EXPECT_EQ(RecordBook::FightTime(seconds), text) << seconds;
}

}  // namespace
}  // namespace game
