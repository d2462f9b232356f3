// The pick-up drops of the three variants.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

using Drops = BlockTest;

TEST_F(Drops, SpawnLeftFreezeNeedsExactlyTwelveAfterAHit) {
    // The match with 12 is exact, so the step size decides. In the last row 14.5 - 1.25 - 1.25
    // gives 12 without rounding, because these values are exact in binary; fractions such as 0.1
    // would not be reliable here.
    const struct {
        float health, damage;
        int hits;
        int freezeAtHit;  // 0: never
    } cases[] = {
        {20, 1, 10, 8},  // 19, 18, ... 12 at the eighth hit
        {13, 2, 6, 0},   // 11, 9, ...: never exactly 12
        {12, 1, 3, 0},   // already 12 before any hit
        {14.5f, 2, 3, 0},  // 12.5, 10.5
        {14.5f, 1.25f, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " by " << c.damage);
        // A drop sets this latch on the vehicle, and left set it would hold back the freeze of
        // every later case.
        pm->basbool = false;
        auto* b = NewBlock<SpawnLeft>(c.health, {-2, 7, 0});
        int droppedAt = 0;
        for (int hit = 1; hit <= c.hits; ++hit) {
            b->TakeDamage(c.damage);
            // Only the first hit with a freeze present is kept; the count after the loop then
            // shows that later hits added no second one.
            if (!droppedAt && Count("freeze") > 0) droppedAt = hit;
        }
        EXPECT_EQ(droppedAt, c.freezeAtHit);
        EXPECT_EQ(Count("freeze"), c.freezeAtHit ? 1u : 0u);
        EXPECT_EQ(b->flagfreeze, c.freezeAtHit != 0);
        EXPECT_EQ(pm->basbool, c.freezeAtHit != 0);
        if (c.freezeAtHit) {
            gc::GameObject* f = Clones("freeze")[0];
            EXPECT_EQ(f->transform().position(), (gc::Vec3{-2, 7, 0}));
            EXPECT_EQ(f->transform().rotation(), gc::Quat::Euler(90, 0, 0));
        }
        // What a case leaves behind would be counted in the next one, so pick-ups and block go
        // before it starts.
        for (gc::GameObject* o : Clones("freeze")) engine.world().Destroy(o);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(Drops, SpawnLeftDropsOneKindPerHit) {
    auto* b = NewBlock<SpawnLeft>(13);
    b->TakeDamage(1);  // 13 -> 12
    EXPECT_EQ(Count("freeze"), 1u);
    EXPECT_EQ(Count("TripleUp"), 0u);
    // Writing the health directly skips the drop checks, so the hit from 6 to 4 is the only one
    // that can release the triple.
    b->health = 6;
    b->TakeDamage(2);  // 6 -> 4
    EXPECT_EQ(Count("freeze"), 1u);
    EXPECT_EQ(Count("TripleUp"), 1u);
    EXPECT_TRUE(pm->tripleBool1);
    EXPECT_FALSE(pm->tripleBool) << "the left half has its own vehicle latch";
    EXPECT_EQ(Clones("TripleUp")[0]->transform().rotation(), gc::Quat::Euler(kPieceEuler));
    // No frame has run since the two hits, so both pick-ups are of the same age. The freeze goes
    // between 3.98 s and 4.02 s; the triple is still there at 4.02 s and gone at 5.02 s.
    Frames(199);  // 3.98 s
    EXPECT_EQ(Count("freeze"), 1u);
    Frames(2);
    EXPECT_EQ(Count("freeze"), 0u);
    EXPECT_EQ(Count("TripleUp"), 1u);
    Frames(50);
    EXPECT_EQ(Count("TripleUp"), 0u);
}

TEST_F(Drops, TheLeftFreezeDropsOncePerSceneLoadWhileTheTripleComesBackNextLevel) {
    auto* first = NewBlock<SpawnLeft>(13);
    first->TakeDamage(1);
    first->health = 5;
    first->TakeDamage(1);
    ASSERT_EQ(Count("freeze"), 1u);
    ASSERT_EQ(Count("TripleUp"), 1u);
    // The next level clears the vehicle's drop latches except basbool.
    pm->tripleBool1 = false;
    pm->splitBool = false;
    pm->tripleBool = false;
    auto* second = NewBlock<SpawnLeft>(13);
    // This hit lands on exactly 12 with a fresh block, so only basbool, still set from the first
    // block, can hold the freeze back. The triple's latch was cleared, which is why its count
    // rises to 2.
    second->TakeDamage(1);
    second->health = 5;
    second->TakeDamage(1);
    EXPECT_EQ(Count("freeze"), 1u);
    EXPECT_EQ(Count("TripleUp"), 2u);
}

TEST_F(Drops, SpawnRightDropsTheSplitShotBelowFiveLatchedOnSplitBool) {
    // The last two rows repeat the first row's hit from 7 to 4 and change one condition each: a
    // level count of 10, or a latch already set on the vehicle. Either one alone stops the drop.
    const struct {
        float health, damage;
        int levelCount;
        bool splitBool;
        bool drops;
    } cases[] = {
        {7, 3, 3, false, true},
        {6, 1, 3, false, false},  // exactly 5
        {3, 5, 3, false, true},   // to -2
        {7, 3, 10, false, false},
        {7, 3, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.damage << " level " << c.levelCount);
        gc::StoredSettings::SetInt(key::kLevelCount, c.levelCount);
        pm->splitBool = c.splitBool;
        auto* b = NewBlock<SpawnRight>(c.health, {2, 8, 0});
        b->TakeDamage(c.damage);
        EXPECT_EQ(Count("splitObject"), c.drops ? 1u : 0u);
        EXPECT_EQ(b->flag1, c.drops);
        EXPECT_EQ(pm->splitBool, c.splitBool || c.drops);
        EXPECT_FALSE(pm->tripleBool);
        if (c.drops) {
            EXPECT_EQ(Clones("splitObject")[0]->transform().rotation(), gc::Quat::Euler(90, 0, 0));
            // With the vehicle's latch open again and the health going from 4 to 3.5, still below
            // five, only flag1 on the block can prevent a second drop.
            pm->splitBool = false;
            b->TakeDamage(0.5f);
            EXPECT_EQ(Count("splitObject"), 1u) << "the block's own latch holds";
        }
        for (gc::GameObject* o : Clones("splitObject")) engine.world().Destroy(o);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(Drops, Spawn3DropsAFreezeBelowSevenOnlyWhileLevelIsOne) {
    const struct {
        int level;
        float health, damage;
        bool drops;
    } cases[] = {
        {1, 8, 2, true},
        {1, 8, 1, false},  // exactly 7
        {0, 8, 2, false},  // never set
        {2, 8, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Level " << c.level << ", " << c.health << " - " << c.damage);
        gc::Log::Clear();
        gc::StoredSettings::SetInt(key::kLevel, c.level);
        // A level count of 10 stops the right half's split shot, and a set basbool stops the left
        // half's freeze; with both in place, a drop here shows that this class looks at neither.
        gc::StoredSettings::SetInt(key::kLevelCount, 10);  // not consulted
        pm->basbool = true;                                // nor any vehicle latch
        auto* b = NewBlock<Spawn3>(c.health);
        b->TakeDamage(c.damage);
        // From 6 to 5 the health is still below seven, so without the latch this hit would drop a
        // second freeze.
        if (c.drops) b->TakeDamage(1);  // latched on the block
        EXPECT_EQ(Count("freeze"), c.drops ? 1u : 0u);
        EXPECT_EQ(gc::Log::Contains("freeze"), c.drops);
        for (gc::GameObject* o : Clones("freeze")) engine.world().Destroy(o);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
    gc::StoredSettings::SetInt(key::kLevel, 1);
    NewBlock<Spawn3>(8)->TakeDamage(2);
    // 600 frames are 12 s of game time, three times as long as the left half's freeze lasts.
    Frames(600);
    EXPECT_EQ(Count("freeze"), 1u) << "never removed by the block";
}

}  // namespace
}  // namespace game::testing
