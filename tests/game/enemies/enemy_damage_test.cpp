// The basic block's damage, hits and death.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

using EnemyDamage = BlockTest;

// Calls TakeDamage directly, so neither a bullet nor Dmg plays a part. A drop needs all of these
// at once: health above zero before the hit, health below 5 after it, a level other than 10, and
// both tripleBool and flag1 clear.
TEST_F(EnemyDamage, TakeDamageTable) {
    const struct {
        float health, damage;
        int levelCount;
        bool tripleBool, flag1;
        float after;
        const char* label;
        bool drops;
    } cases[] = {
        {7, 3, 3, false, false, 4, "4", true},       // below 5
        {6, 1, 3, false, false, 5, "5", false},      // 5 is not below 5
        {3, 5, 3, false, false, -2, "-2", true},     // through zero, still drops
        {7, 3, 10, false, false, 4, "4", false},     // never on level 10
        {7, 3, 3, true, false, 4, "4", false},       // another block dropped it this level
        {7, 3, 3, false, true, 4, "4", false},       // this block already did
        {0, 5, 3, false, false, 0, "0", false},      // no health left: nothing changes
        {-2, 1, 3, false, false, -2, "-2", false},
        {12.5f, 10, 3, false, false, 2.5f, "2.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.damage << " on level " << c.levelCount);
        gc::StoredSettings::SetInt(key::kLevelCount, c.levelCount);
        pm->tripleBool = c.tripleBool;
        auto* b = NewBlock<EnemyManager>(c.health, {1, 6, 0});
        b->flag1 = c.flag1;
        // Only the block is destroyed at the end of a row, so a drop from an earlier row can still
        // be in the world. Comparing counts isolates this row's drop.
        const size_t before = Count("TripleUp");
        b->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(b->health, c.after);
        EXPECT_EQ(b->textHealth->text, c.label);
        EXPECT_EQ(b->textHealth1->text, c.label);
        EXPECT_EQ(Count("TripleUp") - before, c.drops ? 1u : 0u);
        // Each latch ends up set if it was set before the hit or if this hit dropped; a refused
        // drop must not set either one.
        EXPECT_EQ(pm->tripleBool, c.tripleBool || c.drops);
        EXPECT_EQ(b->flag1, c.flag1 || c.drops);
        if (c.drops) {
            gc::GameObject* drop = Clones("TripleUp").back();
            EXPECT_EQ(drop->transform().position(), (gc::Vec3{1, 6, 0}));
            EXPECT_EQ(drop->transform().rotation(), gc::Quat::Euler(kPieceEuler));
        }
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(EnemyDamage, TheTripleShotDropsOncePerBlockAndExpiresAfterFiveSeconds) {
    auto* b = NewBlock<EnemyManager>(9);
    b->TakeDamage(5);  // 4: drops
    pm->tripleBool = false;  // even with the vehicle's latch cleared, this block's holds
    // Health goes from 4 to 3, which is below 5 again, so with tripleBool cleared only the block's
    // own flag1 holds back a second drop.
    b->TakeDamage(1);
    EXPECT_EQ(Count("TripleUp"), 1u);
    // At 0.02 s a frame, 249 frames make 4.98 s and the two further ones 5.02 s, so the checks sit
    // on both sides of the 5 s limit and not on it.
    Frames(249);  // 4.98 s
    EXPECT_EQ(Count("TripleUp"), 1u);
    Frames(2);
    EXPECT_EQ(Count("TripleUp"), 0u);
}

TEST_F(EnemyDamage, DmgKeepsItsSceneValueUntilTheFirstPerFrameStepAndFlag2CostsFive) {
    // The stored damage differs from the template's 3, so the health shows which one a hit used:
    // 40 - 3 = 37 before the first frame, then 37 - 2 = 35 after it.
    gc::StoredSettings::SetFloat(key::kDamage, 2.0f);
    gc::GameObject* tmpl = BlockTemplate<EnemyManager>("Block", 40);
    tmpl->GetComponent<EnemyManager>()->Dmg = 3;
    auto* b = Place<EnemyManager>(tmpl);
    Enter(*b, *Other("Bullet"));
    EXPECT_FLOAT_EQ(b->health, 37) << "the scene's Dmg before the first per-frame step";
    Frames(1);
    EXPECT_FLOAT_EQ(b->Dmg, 2);
    Enter(*b, *Other("Bullet1"));
    EXPECT_FLOAT_EQ(b->health, 35);

    // One stored damage lies below 5 and one above, so flag2 has to replace Dmg: a lower or upper
    // limit of 5 would fail one of the two passes.
    for (float stored : {0.5f, 9.0f}) {
        gc::StoredSettings::SetFloat(key::kDamage, stored);
        Frames(1);
        b->flag2 = true;
        const float before = b->health;
        Enter(*b, *Other("Bullet"));
        EXPECT_FLOAT_EQ(before - b->health, 5) << "Dmg " << stored;
    }
}

TEST_F(EnemyDamage, AHitSparksPulsesAndRemovesTheBulletLater) {
    auto* b = NewBlock<EnemyManager>(40);
    b->transform()->SetLocalScale({3.5f, 3.5f, 3.5f});
    gc::Collider* bullet = Other("Bullet", {0.5f, 30, 0});
    // The Ref turns false once the object is destroyed, so the bullet's removal can be checked
    // without touching a dead pointer.
    gc::Ref<gc::GameObject> bulletObject = bullet->gameObject();
    Enter(*b, *bullet);
    ASSERT_EQ(Count("Hit1"), 1u);
    EXPECT_EQ(Clones("Hit1")[0]->transform().position(), (gc::Vec3{0.5f, 30, 0}));
    EXPECT_EQ(Clones("Hit1")[0]->transform().rotation(), gc::Quat::Identity());

    Frames(10);  // 0.2 s: the pulse is at its peak, the bullet still there
    EXPECT_NEAR(b->transform()->localScale().x, 3.7f, 1e-4f);
    EXPECT_TRUE(bulletObject);
    Frames(1);  // 0.22 s
    EXPECT_FALSE(bulletObject) << "removed 0.21 s after the hit";
    // This makes 21 frames, or 0.42 s, since the hit: the scale has gone from 3.5 up to 3.7 and
    // must be back at exactly 3.5.
    Frames(10);
    EXPECT_EQ(b->transform()->localScale(), (gc::Vec3{3.5f, 3.5f, 3.5f}));
    Frames(228);  // 4.98 s in all
    EXPECT_EQ(Count("Hit1"), 1u);
    Frames(2);
    EXPECT_EQ(Count("Hit1"), 0u);
}

TEST_F(EnemyDamage, HitsAfterTheKillingOneChangeNoHealthButStillReact) {
    auto* b = NewBlock<EnemyManager>(1);
    // This frame lets Dmg take the stored damage before the hits. The first hit then brings health
    // from 1 to 0, and a second one that still counted would show as -1.
    Frames(1);
    Enter(*b, *Other("Bullet"));
    Enter(*b, *Other("Bullet"));
    EXPECT_FLOAT_EQ(b->health, 0);
    EXPECT_EQ(b->textHealth->text, "0");
    EXPECT_EQ(Count("Hit1"), 2u) << "every bullet still sparks";
    EXPECT_EQ(pm->destroyCube, 0) << "dies only in the next per-frame step";
    Frames(1);
    EXPECT_EQ(pm->destroyCube, 1);
}

TEST_F(EnemyDamage, ABlockBornDeadDiesInItsFirstFrameIntoHalvesAndCoins) {
    // The halves start with health 6, so they outlive the root and add nothing to destroyCube
    // during the test.
    gc::GameObject* half1 = BlockTemplate<SpawnRight>("Half1", 6);
    gc::GameObject* half2 = BlockTemplate<SpawnLeft>("Half2", 6);
    gc::GameObject* tmpl = BlockTemplate<EnemyManager>("Root", 0);
    tmpl->GetComponent<EnemyManager>()->Child1 = half1;
    tmpl->GetComponent<EnemyManager>()->Child2 = half2;
    auto* b = Place<EnemyManager>(tmpl, {1, 10, 0});
    gc::Ref<gc::GameObject> root = b->gameObject();
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_EQ(pm->destroyCube, 1);
    ASSERT_EQ(Count("Cons"), 1u);
    EXPECT_EQ(Clones("Cons")[0]->transform().position(), (gc::Vec3{1, 10, 0}));
    for (const char* half : {"Half1", "Half2"}) {
        ASSERT_EQ(Count(half), 1u) << half;
        EXPECT_EQ(Clones(half)[0]->transform().position(), (gc::Vec3{1, 12, 0}));
        EXPECT_EQ(Clones(half)[0]->transform().rotation(), gc::Quat::Euler(kPieceEuler));
    }
    std::vector<gc::Vec3> coins;
    for (gc::GameObject* c : Clones("coin")) {
        coins.push_back(c->transform().position());
        EXPECT_EQ(c->transform().rotation(), gc::Quat::Euler(90, 0, 0));
    }
    // Comparing whole vectors fixes the order of the coins as well as their places: at the block,
    // 2 to either side, then 2 above.
    EXPECT_EQ(coins, (std::vector<gc::Vec3>{{1, 10, 0}, {3, 10, 0}, {-1, 10, 0}, {1, 12, 0}}));

    Frames(98);  // 1.98 s after the death: "Cons" still there
    EXPECT_EQ(Count("Cons"), 1u);
    Frames(3);
    EXPECT_EQ(Count("Cons"), 0u);
    // The coins outlast the effect: all four are still there when "Cons" has gone, and they are
    // gone 50 frames later.
    EXPECT_EQ(Count("coin"), 4u);
    Frames(50);  // 3.0 s
    EXPECT_EQ(Count("coin"), 0u);
    EXPECT_EQ(pm->destroyCube, 1) << "the halves are alive, and the root counted once";
}

TEST_F(EnemyDamage, AMissingHalfTemplateIsReportedAndTheDeathStillFinishes) {
    // No Child1 or Child2 is set here. One frame is enough for a death, so running three would
    // expose one that broke off before removing the root: it would repeat and leave extra effects,
    // coins and counts.
    auto* b = NewBlock<EnemyManager>(0);
    gc::Ref<gc::GameObject> root = b->gameObject();
    Frames(3);
    EXPECT_FALSE(root);
    EXPECT_EQ(Count("Cons"), 1u) << "one death, not one per frame";
    EXPECT_EQ(Count("coin"), 4u);
    EXPECT_EQ(pm->destroyCube, 1);
}

}  // namespace
}  // namespace game::testing
