// The daily challenge's day, its ranking and its records, on an in-memory store. These tests
// run in the browser build too (make web-test), so the table below is what both builds derive.
#include <gtest/gtest.h>

#include "game/level/DailyChallenge.h"
#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

// For literals known to be valid only: the optional is dereferenced unchecked, so text that Parse
// rejects must not be passed.
DailyDate D(const char* text) { return *DailyDate::Parse(text); }

// The store is declared before the engine that holds a pointer to it, so it is destroyed after the
// engine.
struct DailyStore : ::testing::Test {
    gc::SettingsStore store;
    gc::Engine engine;
    void SetUp() override { engine.SetService<gc::SettingsStore>(&store); }
};

// The cases cover the leap rule (2000 has a 29 February, 2023 does not), the first accepted year,
// 2000, and the strict form: "2027-1-04" is too short, and "+027-01-04" has the right length but a
// sign where a digit belongs.
TEST(DailyDate, ReadsRealDatesOnlyAndWritesThemBack) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"2027-01-04", true}, {"2000-01-01", true}, {"2024-02-29", true}, {"2000-02-29", true},
                 {"9999-12-31", true}, {"2023-02-29", false}, {"1900-02-29", false}, {"1999-12-31", false},
                 {"2027-13-01", false}, {"2027-04-31", false}, {"2027-00-10", false}, {"2027-1-04", false},
                 {"2027-01-04 ", false}, {"2027/01/04", false}, {"+027-01-04", false}, {"", false}};
    for (const Case& c : cases) {
        const auto d = DailyDate::Parse(c.text);
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        if (d) {
            EXPECT_EQ(d->Text(), c.text);
        }
    }
    // Converting from seconds is not held to the year 2000 limit of Parse. The day number counts
    // from 1970-01-01: 1798848000 / 86400 is 20820, which is 2027-01-02, so 2027-01-04 is day
    // 20822.
    EXPECT_EQ(DailyDate::FromUnixSeconds(0).Text(), "1970-01-01");
    EXPECT_EQ(D("2000-01-01").day, 10957);
    EXPECT_EQ(D("2027-01-04").day, 20822);
    EXPECT_EQ(DailyDate::FromUnixSeconds(1798847999).Text(), "2027-01-01");  // 23:59:59 UTC
    EXPECT_EQ(DailyDate::FromUnixSeconds(1798848000).Text(), "2027-01-02");
}

TEST(DailyChallenge, ADateGivesTheSameDayEverywhere) {
    struct Case {
        const char* date;
        unsigned long long seed;
        int level, armor, power, stamina;
    } cases[] = {
        {"2027-01-04", 6116563350986629240ull, 10, 10, 8, 5},
        {"2027-01-05", 0, 32, 10, 30, 15},
        {"2027-01-08", 0, 24, 10, 23, 12},
    };
    for (const Case& c : cases) {
        const DailyChallenge d = DailyFor(D(c.date));
        // A seed of 0 in the table means that the row leaves the seed unchecked.
        if (c.seed) {
            EXPECT_EQ(d.seed, c.seed) << c.date;
        }
        EXPECT_EQ(d.level, c.level) << c.date;
        EXPECT_EQ(d.armor, c.armor) << c.date;
        EXPECT_EQ(d.power, c.power) << c.date;
        EXPECT_EQ(d.stamina, c.stamina) << c.date;
    }
    EXPECT_TRUE(DailyFor(D("2027-01-04")).boss());
    // A year of days: every level a playable one past the first, bosses among them, seeds apart.
    int bosses = 0;
    // Day 20822 is 2027-01-04. Each seed is compared with that of the following day only.
    for (long long day = 20822; day < 20822 + 365; ++day) {
        const DailyChallenge d = DailyFor(DailyDate{day});
        EXPECT_GE(d.level, 2);
        EXPECT_LE(d.level, 40);
        bosses += d.boss();
        EXPECT_NE(d.seed, DailyFor(DailyDate{day + 1}).seed);
    }
    // The bounds are loose on purpose. If every fifth level is a boss, 8 of the 39 levels from 2
    // to 40 are, and an even draw would give about 75 in 365 days.
    EXPECT_GT(bosses, 30);
    EXPECT_LT(bosses, 120);
}

TEST_F(DailyStore, TheDaysKeysAreWhatThatManyPurchasesLeave) {
    DailyChallenge c;
    c.level = 12;
    c.armor = 2;
    c.power = 10;
    c.stamina = 1;
    // Coins are put in first so that the 0 expected below shows the key being overwritten.
    gc::StoredSettings::SetInt(key::kCoin, 500);
    ApplyDailyKeys(c);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelCount), 12);
    // 4 + 10 x (12 - 1) = 114, the same growth per level that the level manager's tests use. The
    // next boss is the third, since levels 5 and 10 lie below 12.
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelPower), 114);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kBoss), 3);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 0);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kArmor), 7);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), "6 bps");
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), 0.32f);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kPowerText), "200 %");
    EXPECT_EQ(gc::StoredSettings::GetFloat(key::kDamage), 2.0f);  // a point at 200 %
    EXPECT_EQ(gc::StoredSettings::GetString(key::kStaminaText), "110%");
    // With no purchases the seeds must be written back over the values of the first call, as both
    // calls share one store.
    c.armor = c.power = c.stamina = 0;
    ApplyDailyKeys(c);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), key::kArmorTextSeed);
    EXPECT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), key::kFireRateSeed);
}

// The fields are the win flag, the frames taken and the figure that ranks losses. The slow win
// beats a loss despite its 900 frames against 50, and among the losses 80 beats 10.
TEST(DailyResult, AWinBeatsEveryLossFasterWinsBeatSlowerLargerLossesSmaller) {
    const DailyResult fast{true, 300, 100}, slow{true, 900, 100}, most{false, 50, 80}, least{false, 900, 10};
    EXPECT_TRUE(fast.Beats(slow));
    EXPECT_FALSE(slow.Beats(fast));
    EXPECT_TRUE(slow.Beats(most));
    EXPECT_FALSE(most.Beats(slow));
    EXPECT_TRUE(most.Beats(least));
    EXPECT_FALSE(fast.Beats(fast));  // a tie keeps the first
}

TEST_F(DailyStore, TheStreakCountsDaysInARowByTheClockNotByTheChallenge) {
    const DailyDate d1 = D("2027-01-04"), d2 = D("2027-01-05"), d3 = D("2027-01-06"), d5 = D("2027-01-08");
    EXPECT_EQ(DailyRecords::Streak(d1), 0);
    // The first argument is the day of the challenge, the second the day on the clock. Only a try
    // where the two agree adds to the streak.
    DailyRecords::NoteTry(d1, d1);
    DailyRecords::NoteTry(d1, d1);  // a second try of the day adds no day
    EXPECT_EQ(DailyRecords::Streak(d1), 1);
    EXPECT_EQ(DailyRecords::Tries(d1), 2);
    DailyRecords::NoteTry(d2, d2);
    DailyRecords::NoteTry(d3, d3);
    EXPECT_EQ(DailyRecords::Streak(d3), 3);
    EXPECT_EQ(DailyRecords::Streak(D("2027-01-07")), 3);  // yesterday counted: still alive today
    EXPECT_EQ(DailyRecords::Streak(d5), 0);                // a day missed
    DailyRecords::NoteTry(d3, d5);  // an earlier day's challenge played late counts no day
    EXPECT_EQ(DailyRecords::Streak(d5), 0);
    DailyRecords::NoteTry(d5, d5);
    EXPECT_EQ(DailyRecords::Streak(d5), 1);
    // The best streak keeps the 3 reached on 6 January although the current one has started again
    // at 1.
    EXPECT_EQ(DailyRecords::BestStreak(), 3);
}

TEST_F(DailyStore, OnlyABetterTryReplacesTheDaysBestAndItsInput) {
    const DailyDate d1 = D("2027-01-04"), d2 = D("2027-01-05");
    EXPECT_FALSE(DailyRecords::Best(d1));
    DailyRecords::NoteTry(d1, d1);
    EXPECT_FALSE(DailyRecords::Best(d1));  // started, not decided
    // NoteResult returns whether the result became the day's best. The loss is accepted because
    // there is nothing to beat yet, then a slow win and a faster one replace it; the better loss
    // and the tie change nothing.
    EXPECT_TRUE(DailyRecords::NoteResult(d1, {false, 400, 30}, "loss"));
    EXPECT_TRUE(DailyRecords::NoteResult(d1, {true, 900, 100}, "slow"));
    EXPECT_FALSE(DailyRecords::NoteResult(d1, {false, 100, 90}, "better loss"));
    EXPECT_TRUE(DailyRecords::NoteResult(d1, {true, 600, 100}, "fast"));
    EXPECT_FALSE(DailyRecords::NoteResult(d1, {true, 600, 100}, "tie"));
    const auto best = DailyRecords::Best(d1);
    ASSERT_TRUE(best);
    EXPECT_TRUE(best->won);
    EXPECT_EQ(best->frames, 600);
    // The replay text is replaced together with the result, so the rejected "better loss" and
    // "tie" leave no trace.
    EXPECT_EQ(gc::StoredSettings::GetString(DailyRecords::kBestReplay), "fast");
    // The next day starts afresh.
    DailyRecords::NoteTry(d2, d2);
    // The records hold one day's best at a time, so a try on the next day drops the earlier one.
    EXPECT_FALSE(DailyRecords::Best(d1));
    EXPECT_FALSE(DailyRecords::Best(d2));
    EXPECT_EQ(gc::StoredSettings::GetString(DailyRecords::kBestReplay), "");
    // Weaker than every result of the day before, yet accepted, because the new day has no best.
    EXPECT_TRUE(DailyRecords::NoteResult(d2, {false, 100, 5}, "first"));
}

}  // namespace
}  // namespace game
