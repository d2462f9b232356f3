// Seeding: a fresh store gets the seeds, a stored value is never overwritten.
#include <gtest/gtest.h>

#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

// Checks that seeding writes the starting progress into a fresh store, leaves stored values alone,
// and that the level helpers agree with it. The fixture registers its own SettingsStore as the
// engine's service, so the Seed functions, StoredSettings and direct reads through store meet in
// the same values. The store is declared before the engine and so outlives it. Tests put in values
// where they need them, seed, and read back; the progress table at the end runs without the
// fixture.
class StoredProgressTest : public ::testing::Test {
protected:
    gc::SettingsStore store;
    gc::Engine engine;
    StoredProgressTest() { engine.SetService<gc::SettingsStore>(&store); }

    static void SeedEverything() {
        SeedInt(key::kLevelCount, key::kLevelCountSeed);
        SeedInt(key::kLevelPower, key::kLevelPowerSeed);
        SeedInt(key::kBoss, key::kBossSeed);
        SeedInt(key::kBackGround, key::kBackGroundSeed);
        // Level has its own function because, unlike the other keys, it is also seeded again when
        // it holds zero.
        SeedLevel();
        SeedFloat(key::kFireRate, key::kFireRateSeed);
        SeedFloat(key::kDamage, key::kDamageSeed);
        SeedInt(key::kArmor, key::kArmorSeed);
        SeedInt(key::kPower, key::kPowerSeed);
        SeedInt(key::kStamina, key::kStaminaSeed);
        SeedFloat(key::kArmorCount, key::kArmorCountSeed);
        SeedFloat(key::kPowerCount, key::kPowerCountSeed);
        SeedFloat(key::kStaminaCount, key::kStaminaCountSeed);
        SeedString(key::kArmorText, key::kArmorTextSeed);
        SeedString(key::kPowerText, key::kPowerTextSeed);
        SeedString(key::kStaminaText, key::kStaminaTextSeed);
    }
};

// The persisted format as an earlier build wrote it: names and seeds spelled out here on
// purpose, so a renamed constant fails.
TEST_F(StoredProgressTest, AFreshStoreGetsTheSeedsAndNoCoinKey) {
    SeedEverything();
    struct IntKey {
        const char* name;
        int value;
    };
    for (IntKey k : {IntKey{"levelCount", 1}, {"levelPower", 4}, {"Boss", 1}, {"BackGround", 0}, {"Level", 1},
                     {"Armor", 1}, {"Power", 1}, {"Stamina", 1}}) {
        // A missing key can read as 0, as the coin key does below, so the value alone would not
        // prove that BackGround was written.
        EXPECT_TRUE(store.HasKey(k.name)) << k.name;
        EXPECT_EQ(store.GetInt(k.name), k.value) << k.name;
    }
    struct FloatKey {
        const char* name;
        float value;
    };
    for (FloatKey k : {FloatKey{"FireRate", 0.5f}, {"Damage", 1.0f}, {"ArmorCount", 4.0f}, {"PowerCount", 100.0f},
                       {"StaminaCount", 100.0f}})
        EXPECT_FLOAT_EQ(store.GetFloat(k.name), k.value) << k.name;
    EXPECT_EQ(store.GetString("ArmorText"), "4 pbs");
    EXPECT_EQ(store.GetString("PowerText"), "100%");
    EXPECT_EQ(store.GetString("StaminaText"), "100%");
    EXPECT_FALSE(store.HasKey(key::kCoin));
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kCoin), 0);
}

TEST_F(StoredProgressTest, StoredValuesSurviveEverySeedIncludingZero) {
    // Zero is a stored value like any other here: the key's presence decides, not what it holds.
    gc::StoredSettings::SetInt(key::kLevelPower, 0);
    gc::StoredSettings::SetInt(key::kLevelCount, 7);
    gc::StoredSettings::SetFloat(key::kFireRate, 0.08f);
    gc::StoredSettings::SetString(key::kArmorText, "9 bps");
    gc::StoredSettings::SetInt(key::kLevel, 3);
    SeedEverything();
    // The second run finds each key present and must change nothing either.
    SeedEverything();
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelPower), 0);
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevelCount), 7);
    EXPECT_FLOAT_EQ(gc::StoredSettings::GetFloat(key::kFireRate), 0.08f);
    EXPECT_EQ(gc::StoredSettings::GetString(key::kArmorText), "9 bps");
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevel), 3);
}

TEST_F(StoredProgressTest, LevelIsReseededWhenItReadsZero) {
    // The key exists, yet SeedLevel replaces the zero with 1, where SeedInt would have kept it.
    gc::StoredSettings::SetInt(key::kLevel, 0);
    SeedLevel();
    EXPECT_EQ(gc::StoredSettings::GetInt(key::kLevel), 1);
}

TEST_F(StoredProgressTest, BossLevelsAreTheMultiplesOfFive) {
    // 4 and 6 sit on either side of a boss level, so an off-by-one would show.
    for (int level : {1, 4, 6, 11}) {
        gc::StoredSettings::SetInt(key::kLevelCount, level);
        EXPECT_FALSE(IsBossLevel()) << level;
    }
    for (int level : {5, 10, 25}) {
        gc::StoredSettings::SetInt(key::kLevelCount, level);
        EXPECT_TRUE(IsBossLevel()) << level;
    }
}

// Level 1 is a fresh store's; a boss level's own boss moves "Boss" on only once it is played;
// the last level's power is the largest that fits.
TEST(LevelProgress, FollowsTheSeedsAndTheBossLevelsToTheLastLevel) {
    struct Case {
        int level, levelPower, boss;
    };
    // Power starts at 4 and grows by 10 a level: level 6 gives 4 + 5 * 10 = 54. The boss number is
    // 1 plus the whole fives in level - 1, so level 5 still has boss 1 and level 6 has 2. At the
    // last level the power is 2147483644; ten more would pass the int limit of 2147483647.
    for (const Case& c : {Case{1, key::kLevelPowerSeed, key::kBossSeed}, Case{2, 14, 1}, Case{5, 44, 1},
                          Case{6, 54, 2}, Case{11, 104, 3}, Case{kMaxLevelCount, 2147483644, 42949673}}) {
        const LevelProgress at = ProgressAtLevel(c.level);
        EXPECT_EQ(at.levelCount, c.level);
        EXPECT_EQ(at.levelPower, c.levelPower) << c.level;
        EXPECT_EQ(at.boss, c.boss) << c.level;
    }
    EXPECT_EQ(ProgressAtLevel(1).levelCount, key::kLevelCountSeed);
}

}  // namespace
}  // namespace game
