// The four-way block, and the short flash of the halves.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

using Variants = BlockTest;

TEST_F(Variants, ABullet1PassesThroughSpawn3Untouched) {
    auto* b = NewBlock<Spawn3>(10);
    Frames(1);
    b->transform()->SetLocalScale(gc::Vec3::One() * 4);
    gc::Collider* bullet = Other("Bullet1");
    gc::Ref<gc::GameObject> bulletObject = bullet->gameObject();
    Enter(*b, *bullet);
    // 0.6 s is well past the 0.21 s after which the basic block removes a bullet that hit it, so a
    // delayed removal would show here too.
    Frames(30);
    EXPECT_FLOAT_EQ(b->health, 10);
    EXPECT_EQ(Count("Hit1"), 0u);
    EXPECT_EQ(b->transform()->localScale(), gc::Vec3::One() * 4);
    EXPECT_TRUE(bulletObject);
}

TEST_F(Variants, Spawn3DiesIntoFourPartsAndFourCoinsThatStay) {
    gc::GameObject* tmpl = BlockTemplate<Spawn3>("Four", 0);
    auto* t = tmpl->GetComponent<Spawn3>();
    t->Child1 = BlockTemplate<SpawnRight>("Part1", 3);
    t->Child2 = BlockTemplate<SpawnLeft>("Part2", 3);
    t->Child3 = BlockTemplate<SpawnRight>("Part3", 3);
    t->Child4 = BlockTemplate<SpawnLeft>("Part4", 3);
    auto* b = Place<Spawn3>(tmpl, {1, 10, 0});
    // With its position frozen the block cannot move during the frame it dies in, so the exact
    // positions expected below hold.
    b->rb->SetConstraints(gc::RigidbodyConstraints::FreezeAll);
    // This count includes the block itself, which leaves the list when it dies.
    const size_t rootsBefore = engine.world().Roots().size();
    Frames(1);
    EXPECT_EQ(pm->destroyCube, 1);

    // In clone order: the effect, the parts as Child1, Child2, Child3, Child4, then the coins.
    std::vector<std::pair<std::string, gc::Vec3>> made;
    const auto roots = engine.world().Roots();
    // Starts one place early because the dead block's exit moves later roots down by one. The name
    // check skips the block should it still be listed.
    for (size_t k = rootsBefore - 1; k < roots.size(); ++k)
        if (roots[k]->name() != "Four(Clone)") made.emplace_back(roots[k]->name(), roots[k]->transform().position());
    const std::vector<std::pair<std::string, gc::Vec3>> expected{
        {"Cons(Clone)", {1, 10, 0}},  {"Part1(Clone)", {1, 12, 0}}, {"Part2(Clone)", {1, 14, 0}},
        {"Part3(Clone)", {1, 12, 0}}, {"Part4(Clone)", {1, 14, 0}}, {"coin(Clone)", {1, 10, 0}},
        {"coin(Clone)", {3, 10, 0}},  {"coin(Clone)", {-1, 10, 0}}, {"coin(Clone)", {1, 12, 0}},
    };
    EXPECT_EQ(made, expected);
    for (const char* part : {"Part1", "Part2", "Part3", "Part4"})
        EXPECT_EQ(Clones(part)[0]->transform().rotation(), gc::Quat::Euler(kPieceEuler));
    // 12 s, far beyond the time in which the basic block's effect and coins disappear.
    Frames(600);
    EXPECT_EQ(Count("Cons"), 1u);
    EXPECT_EQ(Count("coin"), 4u);
}

TEST_F(Variants, TheHalvesFlashTheVehicleRedInOneStretch) {
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "SpawnRight" : "SpawnLeft");
        // Each side starts from the normal colour. This has to come before the next line, where a
        // local string named body hides the fixture's member.
        body->SetColor(block::kCannonBodySlot, kBodyBlue);
        // At 0.02 s a frame this is 1.6 s of unbroken red, then 0.4 s that must stay normal, so a
        // second flash would show up as a late R.
        const std::string body = Repeat('R', 80) + Repeat('n', 20);
        Timeline got = side ? FlashTimeline(*NewBlock<SpawnRight>(40), static_cast<int>(body.size()))
                            : FlashTimeline(*NewBlock<SpawnLeft>(40), static_cast<int>(body.size()));
        EXPECT_EQ(got.body, body);
        EXPECT_EQ(got.label, Repeat('R', 80) + Repeat('w', 20));
        EXPECT_EQ(cannonMaterial->color, kBodyBlue);
    }
}

}  // namespace
}  // namespace game::testing
