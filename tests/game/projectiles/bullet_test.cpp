// Bullets: lifetime, straight flight, the split sequence; the reduced bullet.
#include <gtest/gtest.h>

#include "BulletFixture.h"
#include "game/projectiles/BulletControllerv2.h"
#include "game/state/vocabulary.h"

namespace game::testing {
namespace {

TEST_F(BulletTest, FliesStraightAtItsVelocityAndEndsTwoAndAHalfSecondsAfterItsFirstFrame) {
    gc::Ref<BulletController> b = Fire({1, 2, 0}, {0.4f, 1, 0});
    EXPECT_EQ(BulletController::instance.Get(), b.Get());
    EXPECT_EQ(b->_movement, (gc::Vec3{4, 10, 0}));
    Frames(10);  // ten physics steps of 0.02 s
    EXPECT_NEAR(b->transform()->position().x, 1.8f, 1e-4f);
    EXPECT_NEAR(b->transform()->position().y, 4.0f, 1e-4f);
    EXPECT_EQ(b->transform()->position().z, 0);

    Frames(115);  // 2.50 s of game time; the first frame was at 0.02 s
    EXPECT_TRUE(b);
    Frames(1);
    EXPECT_FALSE(b);
}

TEST_F(BulletTest, AnUnfiredBulletStaysWhereItWasCloned) {
    auto* b = engine.world().Clone(*bulletTemplate, {1, 2, 3})->GetComponent<BulletController>();
    Frames(5);
    EXPECT_EQ(b->transform()->position(), (gc::Vec3{1, 2, 3}));
}

TEST_F(BulletTest, SplitReleasesThePiecesAfterTwoTenthsOfASecond) {
    BulletController* b = Fire({0, 0, 0}, {0, 1, 0});
    Frames(1);
    gc::Ref<gc::GameObject> a1 = b->ammo1, a2 = b->ammo2;
    ASSERT_TRUE(a1 && a2);
    ASSERT_NE(a1.Get(), bulletTemplate->transform().GetChild(0)->gameObject());  // the clone's own

    b->StartSequence(seq::kSplitMechanic);
    Frames(9);
    EXPECT_FALSE(a1->activeSelf());
    EXPECT_EQ(a1->transform().parent(), &b->gameObject()->transform());
    EXPECT_FALSE(b->isUp);

    const gc::Vec3 world1 = a1->transform().position();
    Frames(1);
    EXPECT_TRUE(a1->activeInHierarchy());
    EXPECT_TRUE(a2->activeInHierarchy());
    EXPECT_EQ(a1->transform().parent(), nullptr);
    EXPECT_EQ(a2->transform().parent(), nullptr);
    // Detaching keeps the world position (the bullet moved on during the frame first).
    EXPECT_NEAR(a1->transform().position().x, world1.x, 1e-5f);
    EXPECT_NEAR(a1->transform().position().y, world1.y + 0.2f, 1e-4f);
    EXPECT_TRUE(b->isUp);

    // A second split on a released bullet changes nothing.
    b->StartSequence(seq::kSplitMechanic);
    Frames(10);
    EXPECT_TRUE(a1->activeSelf());
    EXPECT_EQ(a1->transform().parent(), nullptr);

    // Released pieces outlive the bullet.
    engine.world().Destroy(b->gameObject());
    Frames(1);
    EXPECT_TRUE(a1);
    EXPECT_TRUE(a2);
}

TEST_F(BulletTest, ABulletEndingDuringTheSplitWaitNeverReleasesItsPieces) {
    BulletController* b = Fire({0, 0, 0}, {0, 1, 0});
    Frames(1);
    b->StartSequence(seq::kSplitMechanic);
    Frames(5);  // 0.1 s
    engine.world().Destroy(b->gameObject());
    Frames(20);
    for (gc::GameObject* o : engine.world().Roots()) {
        EXPECT_NE(o->name(), "ammo1");
        EXPECT_NE(o->name(), "ammo2");
    }
}

TEST_F(BulletTest, ReducedBulletDriftsTowardsMinusX) {
    gc::GameObject* o = engine.world().CreateObject("v2");
    auto* v2 = o->AddComponent<BulletControllerv2>();
    EXPECT_EQ(BulletControllerv2::instance.Get(), v2);
    v2->speed = 10;
    v2->Fire({0, 1, 0});
    EXPECT_EQ(v2->_movement, (gc::Vec3{-14, 10, 0}));
    Frames(5);
    EXPECT_NEAR(o->transform().position().x, -1.4f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 1e-4f);
    Frames(200);  // no lifetime
    EXPECT_FALSE(o->isDestroyed());
}

}  // namespace
}  // namespace game::testing
