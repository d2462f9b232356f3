// The split at a "Gate": only from the second triple pick-up on, 0.2 s later, and the pieces'
// driven velocities.
#include <gtest/gtest.h>

#include "BulletFixture.h"
#include "platform/physics/Physics.h"

namespace game::testing {
namespace {

class SplitTest : public BulletTest {
protected:
    gc::PhysicsWorld world{engine};
    gc::GameObject* gate = nullptr;

    SplitTest() {
        for (auto& piece : {bulletTemplate->GetComponent<BulletController>()->ammo1,
                            bulletTemplate->GetComponent<BulletController>()->ammo2}) {
            auto* rb = piece->AddComponent<gc::RigidBody>();
            rb->useGravity = false;
            piece->AddComponent<gc::SphereCollider>()->radius = 0.1f;
        }
        auto* trigger = bulletTemplate->AddComponent<gc::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.1f;
        gate = engine.world().CreateObject("Gate");
        gate->SetTag("Gate");
        gate->transform().SetPosition({0, 3, 0});
        auto* box = gate->AddComponent<gc::BoxCollider>();
        box->isTrigger = true;
        box->size = {6, 0.5f, 2};
        // Engine components added to a live object start with its next activation.
        gate->SetActive(false);
        gate->SetActive(true);
    }

    // Frames until the bullet has entered the gate (it starts at y 0, speed 10).
    BulletController* FireThroughGate() {
        BulletController* b = Fire({0, 0, 0}, {0, 1, 0});
        Frames(14);  // y 2.8: the gate's lower face is at 2.75
        return b;
    }
};

TEST_F(SplitTest, TagsAndPickUpCountsDecideWhetherAnEntrySplits) {
    struct Case {
        const char* tag;
        int multi;
        bool splits;
    };
    for (Case c : {Case{"Gate", 0, false}, Case{"Gate", 1, false}, Case{"Gate", 2, true}, Case{"Gate", 3, true},
                   Case{"OutLine", 2, false}, Case{"wall", 2, false}, Case{"Untagged", 2, false}}) {
        pm->multi = c.multi;
        gc::GameObject* other = engine.world().CreateObject("other");
        other->SetTag(c.tag);
        auto* col = other->AddComponent<gc::BoxCollider>();
        col->isTrigger = true;
        other->transform().SetPosition({50, 50, 0});  // far from everything
        BulletController* b = Fire({-50, 0, 0}, {0, 0, 0});
        engine.DeliverTriggerEntry(*b->gameObject(), *col);
        Frames(10);
        EXPECT_EQ(b->isUp, c.splits) << c.tag << " " << c.multi;
        EXPECT_EQ(b->ammo1->activeSelf(), c.splits) << c.tag << " " << c.multi;
    }
}

TEST_F(SplitTest, PiecesLeaveAtTheBulletsSpeedDriftingTwoUnitsASecondSideways) {
    pm->multi = 2;
    BulletController* b = FireThroughGate();
    ASSERT_FALSE(b->isUp);
    gc::Ref<gc::GameObject> a1 = b->ammo1, a2 = b->ammo2;
    Frames(10);
    ASSERT_TRUE(b->isUp);
    EXPECT_EQ(a1->transform().parent(), nullptr);
    Frames(1);
    EXPECT_EQ(a1->GetComponent<gc::RigidBody>()->velocity(), (gc::Vec3{2, kBulletSpeed, 0}));
    EXPECT_EQ(a2->GetComponent<gc::RigidBody>()->velocity(), (gc::Vec3{-2, kBulletSpeed, 0}));

    // Whatever the physics does to a piece, the next step sets its velocity again.
    a1->GetComponent<gc::RigidBody>()->SetVelocity({0, 0, 0});
    const gc::Vec3 before = a1->transform().position();
    Frames(1);
    EXPECT_NEAR(a1->transform().position().x - before.x, 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(a1->transform().position().y - before.y, kBulletSpeed * 0.02f, 1e-4f);
    // The bullet itself carries straight on.
    EXPECT_NEAR(b->transform()->position().x, 0, 1e-6f);

    // A piece that has ended is skipped; the other is still driven.
    engine.world().Destroy(a1.Get());
    Frames(2);
    EXPECT_EQ(a2->GetComponent<gc::RigidBody>()->velocity(), (gc::Vec3{-2, kBulletSpeed, 0}));
}

TEST_F(SplitTest, OneTriplePickUpFliesStraightThrough) {
    pm->multi = 1;
    BulletController* b = FireThroughGate();
    Frames(20);
    EXPECT_FALSE(b->isUp);
    EXPECT_FALSE(b->ammo1->activeSelf());
}

}  // namespace
}  // namespace game::testing
