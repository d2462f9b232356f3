// The level start frees the "Cube" objects to move but not to turn.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/physics/Physics.h"

namespace game::testing {
namespace {

using CubeStartTest = VehicleTest;

TEST_F(CubeStartTest, TheFirstRunningFrameFreesEveryCubeOnce) {
    gc::PhysicsWorld world(engine);
    std::vector<gc::RigidBody*> bodies;
    for (int i = 0; i < 3; ++i) {
        gc::GameObject* c = engine.world().CreateObject("Cube");
        c->SetTag("Cube");
        c->AddComponent<gc::BoxCollider>();
        auto* rb = c->AddComponent<gc::RigidBody>();
        c->SetActive(false);  // engine components added to a live object start on activation
        c->SetActive(true);
        rb->SetConstraints(gc::RigidbodyConstraints::FreezePosition);
        bodies.push_back(rb);
    }
    engine.world().CreateObject("bare")->SetTag("Cube");  // no body: skipped
    Frames(3);  // waiting for the start
    for (auto* rb : bodies) EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezePosition);
    EXPECT_FALSE(pm->isCube);

    pm->isStart = true;
    Frames(1);
    for (auto* rb : bodies) EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(pm->isCube);

    // Once per level: a cube frozen again stays frozen.
    bodies[0]->SetConstraints(gc::RigidbodyConstraints::FreezeAll);
    Frames(1);
    EXPECT_EQ(bodies[0]->constraints, gc::RigidbodyConstraints::FreezeAll);
}

TEST_F(CubeStartTest, AnEmptyCubeListOnlyMarksTheLevel) {
    pm->CubeStart();
    EXPECT_TRUE(pm->isCube);
}

}  // namespace
}  // namespace game::testing
