// A collider nothing moves is not posed again each step; whatever then moves it, directly or
// through its parent or its centre, must be seen where it is at the next step.
#include <functional>

#include "PhysicsTestKit.h"

namespace gc::physics_test {
namespace {

struct MoveCase {
    const char* what;
    Vec3 target;        // the gate's centre after the move
    float halfHeight;   // of its box there
    std::function<void(GameObject* holder, GameObject* gate)> move;
};

TEST(UnmovedCollider, IsSeenWhereAScriptPutsIt) {
    const MoveCase cases[] = {
        {"its own position", {0, 0, 0}, 0.5f, [](GameObject*, GameObject* g) { g->transform().SetPosition({0, 0, 0}); }},
        {"its parent's position", {0, 0, 0}, 0.5f, [](GameObject* h, GameObject*) { h->transform().SetPosition({-5, 0, 0}); }},
        {"its parent's rotation", {0, 5, 0}, 0.5f,
         [](GameObject* h, GameObject*) { h->transform().SetLocalRotation(Quat::Euler(0, 0, 90)); }},
        {"its parent's scale", {10, 0, 0}, 1.0f, [](GameObject* h, GameObject*) { h->transform().SetLocalScale({2, 2, 2}); }},
        {"its centre", {0, 0, 0}, 0.5f, [](GameObject*, GameObject* g) { g->GetComponent<Collider>()->center = {-5, 0, 0}; }},
    };
    for (const MoveCase& mc : cases)
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(testing::Message() << mc.what << (trigger ? ", trigger" : ", solid"));
        Engine engine;
        PhysicsWorld world(engine);
        GameObject* holder = engine.world().CreateObject("Holder");
        GameObject* gate = engine.world().CreateObject("Gate", &holder->transform());
        gate->transform().SetLocalPosition({5, 0, 0});
        AddLive<BoxCollider>(gate)->isTrigger = trigger;
        GameObject* ball = engine.world().CreateObject("Ball");
        ball->transform().SetPosition(mc.target);
        auto* s = AddLive<SphereCollider>(ball);
        s->radius = 0.2f;
        s->isTrigger = true;
        auto* log = ball->AddComponent<TriggerLog>();
        Vec3 above = mc.target + Vec3{0, 10, 0};
        for (int i = 0; i < 5; ++i) engine.Frame(0.02f);  // left alone: not posed again
        EXPECT_TRUE(log->entries.empty());
        EXPECT_LT(world.RaycastSolid(above, {0, -1, 0}, 20, nullptr), 0);
        mc.move(holder, gate);
        engine.Frame(0.02f);
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].other, "Gate");
        if (!trigger) {
            EXPECT_NEAR(world.RaycastSolid(above, {0, -1, 0}, 20, nullptr), 10 - mc.halfHeight, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace gc::physics_test
