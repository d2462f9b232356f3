// Trigger entries: which pairs enter, when, in what order, and what they survive.
#include <algorithm>
#include <string>

#include "PhysicsTestKit.h"

namespace gc::physics_test {
namespace {

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, FallingTriggerBoxEntersGroundOnEachLanding) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    GameObject* block = Box("Block", {0, 3, 0}, {1, 1, 1}, true);
    AddLive<RigidBody>(block);
    TriggerLog* blockLog = Log(block);
    TriggerLog* groundLog = Log(ground);
    // A trigger falls through the floor, so the script throws it back up on every entry.
    blockLog->onEntry = [&](Collider&) { block->GetComponent<RigidBody>()->SetVelocity({0, 5, 0}); };

    Steps(150);

    ASSERT_GE(blockLog->entries.size(), 2u);
    ASSERT_EQ(groundLog->entries.size(), blockLog->entries.size());
    for (size_t i = 0; i < blockLog->entries.size(); ++i) {
        EXPECT_EQ(blockLog->entries[i].collider, ground->GetComponent<Collider>());
        EXPECT_EQ(groundLog->entries[i].collider, block->GetComponent<Collider>());
        EXPECT_EQ(groundLog->entries[i].step, blockLog->entries[i].step);
        // Once per landing: the box is airborne for about a second between entries.
        if (i > 0) {
            EXPECT_GT(blockLog->entries[i].step - blockLog->entries[i - 1].step, 30);
        }
    }
    // Lands after falling 2.5 units: t = sqrt(2 * 2.5 / 9.81) = 0.71 s, about step 36.
    EXPECT_NEAR(static_cast<double>(blockLog->entries[0].step), 36, 2);
}

TEST_F(TriggerTest, ScriptMovedTriggerEntersStaticTriggerEachTimeItComesBack) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* shot = Sphere("Shot", {0, 0, -2}, 0.2f, true);
    auto* mover = shot->AddComponent<Mover>();
    TriggerLog* gateLog = Log(gate);
    TriggerLog* shotLog = Log(shot);

    mover->velocity = {0, 0, 5};  // 0.1 per step: through the gate and out in 40 steps
    Steps(40);
    ASSERT_EQ(gateLog->entries.size(), 1u);
    EXPECT_EQ(gateLog->entries[0].other, "Shot");
    ASSERT_EQ(shotLog->entries.size(), 1u);
    EXPECT_EQ(shotLog->entries[0].other, "Gate");
    EXPECT_TRUE(world.touchingPairs().empty());

    mover->velocity = {0, 0, -5};  // back through it
    Steps(40);
    EXPECT_EQ(gateLog->entries.size(), 2u);
    EXPECT_EQ(shotLog->entries.size(), 2u);
}

TEST_F(TriggerTest, SolidStaticCollidersNeverReportToEachOther) {
    GameObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 1}, false);
    GameObject* shot = Sphere("Shot", {0, 0, -2}, 0.2f, false);
    shot->AddComponent<Mover>()->velocity = {0, 0, 5};
    TriggerLog* wallLog = Log(wall);
    Steps(40);
    EXPECT_TRUE(wallLog->entries.empty());
}

// A fast mover (1.2 units per step) crosses a block; wherever the block sits relative to the
// mover's step grid, the crossing is one entry. A thin gate is missed by every sampled pose
// at some offsets, so only the swept test finds it there.
struct FastCase {
    const char* name;
    enum Kind { Script, Kinematic, Dynamic } kind;
    bool moverIsTrigger;
    bool blockIsTrigger;
};

class NoTunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(NoTunnellingTest, SixtyUnitsPerSecondThroughOneUnitBlock) {
    const FastCase& fc = GetParam();
    world.SetGravity({0, 0, 0});
    for (float depth : {1.0f, 0.2f})
    for (float offset : {0.0f, 0.13f, 0.5f, 0.77f, 1.19f}) {
        std::string label = std::string(fc.name) + " depth " + std::to_string(depth) + " offset " +
                            std::to_string(offset);
        GameObject* block = Box("Block", {0, 0, 5 + offset}, {1, 1, depth}, fc.blockIsTrigger);
        GameObject* shot = Sphere("Shot", {0, 0, 0}, 0.15f, fc.moverIsTrigger);
        TriggerLog* log = Log(block);
        switch (fc.kind) {
            case FastCase::Script: shot->AddComponent<Mover>()->velocity = {0, 0, 60}; break;
            case FastCase::Kinematic:
                AddLive<RigidBody>(shot)->isKinematic = true;
                shot->AddComponent<Mover>()->velocity = {0, 0, 60};
                break;
            case FastCase::Dynamic: AddLive<RigidBody>(shot)->SetVelocity({0, 0, 60}); break;
        }
        Steps(12);  // 14.4 units: well past the block
        EXPECT_GT(shot->transform().position().z, 10) << label;
        ASSERT_EQ(log->entries.size(), 1u) << label;
        EXPECT_EQ(log->entries[0].other, "Shot") << label;
        engine.world().Destroy(block);
        engine.world().Destroy(shot);
        Steps(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Movers, NoTunnellingTest,
    ::testing::Values(FastCase{"ScriptTrigger", FastCase::Script, true, true},
                      FastCase{"ScriptSolid", FastCase::Script, false, true},
                      FastCase{"ScriptTriggerSolidBlock", FastCase::Script, true, false},
                      FastCase{"Kinematic", FastCase::Kinematic, true, true},
                      FastCase{"DynamicSolid", FastCase::Dynamic, false, true},
                      FastCase{"DynamicTrigger", FastCase::Dynamic, true, true}),
    [](const auto& info) {
        return std::string(info.param.name);
    });

TEST_F(TriggerTest, EntriesOfOneStepComeInCreationOrderOfTheColliders) {
    // Three gates created in an order unlike their positions; one shot touches all at once.
    GameObject* c = Box("C", {2, 0, 0}, {1, 1, 1}, true);
    GameObject* a = Box("A", {-2, 0, 0}, {1, 1, 1}, true);
    GameObject* b = Box("B", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* shot = Box("Shot", {0, 0, -5}, {5, 0.5f, 0.5f}, true);
    std::vector<std::string> order;
    for (GameObject* g : {a, b, c, shot})
        Log(g)->onEntry = [&order, g](Collider& other) { order.push_back(g->name() + "<" + other.gameObject()->name()); };
    Steps(1);
    shot->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"C<Shot", "Shot<C", "A<Shot", "Shot<A", "B<Shot", "Shot<B"}));
}

TEST_F(TriggerTest, DestroyedMidOverlapGetsNothingAndLeavesNoPair) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    TriggerLog* gateLog = Log(gate);
    GameObject* shot = Sphere("Shot", {0, 0, 0}, 0.2f, true);
    TriggerLog* shotLog = Log(shot);
    Steps(2);
    ASSERT_EQ(gateLog->entries.size(), 1u);
    ASSERT_EQ(shotLog->entries.size(), 1u);

    engine.world().Destroy(shot);
    Steps(3);
    EXPECT_EQ(gateLog->entries.size(), 1u);
    EXPECT_TRUE(world.touchingPairs().empty());

    // A newcomer in the same spot (possibly reusing the freed slots) enters normally.
    GameObject* next = Sphere("Next", {0, 0, 0}, 0.2f, true);
    Steps(1);
    ASSERT_EQ(gateLog->entries.size(), 2u);
    EXPECT_EQ(gateLog->entries[1].collider, next->GetComponent<Collider>());
}

TEST_F(TriggerTest, ObjectSwitchedOffByTheFirstSideIsSkipped) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);  // created first: hears first
    GameObject* shot = Sphere("Shot", {0, 0, 0}, 0.2f, true);
    TriggerLog* shotLog = Log(shot);
    Log(gate)->onEntry = [&](Collider& other) { other.gameObject()->SetActive(false); };
    Steps(2);
    EXPECT_TRUE(shotLog->entries.empty());
    EXPECT_TRUE(world.touchingPairs().empty());

    // Back on while still inside: that is a new entry.
    gate->GetComponent<TriggerLog>()->onEntry = nullptr;
    shot->SetActive(true);
    Steps(1);
    EXPECT_EQ(shotLog->entries.size(), 1u);
}

TEST_F(TriggerTest, ChildCollidersMoveWithTheirParentsBody) {
    struct Case {
        bool childTrigger;
        bool padTrigger;
    };
    for (Case k : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(k.childTrigger ? "trigger child over solid pad" : "solid child over trigger pad");
        // The body's own box is at x = 0; its child box hangs at x = 3, above a pad that only
        // the child can reach.
        GameObject* cart = Box("Cart", {0, 2, 0}, {1, 1, 1}, false);
        AddLive<RigidBody>(cart);
        GameObject* arm = Box("Arm", {3, 0, 0}, {1, 1, 1}, k.childTrigger, &cart->transform());
        GameObject* pad = Box("Pad", {3, 0, 0}, {1, 1, 1}, k.padTrigger);
        TriggerLog* padLog = Log(pad);
        TriggerLog* armLog = Log(arm);
        TriggerLog* cartLog = Log(cart);

        Steps(40);
        EXPECT_LT(cart->transform().position().y, 1.5f);  // fell
        EXPECT_NEAR(arm->transform().position().x, 3, 1e-3);
        EXPECT_EQ(arm->GetComponent<Collider>()->attachedRigidbody(), cart->GetComponent<RigidBody>());
        ASSERT_EQ(padLog->entries.size(), 1u);
        EXPECT_EQ(padLog->entries[0].collider, arm->GetComponent<Collider>());
        ASSERT_EQ(armLog->entries.size(), 1u);
        EXPECT_EQ(armLog->entries[0].other, "Pad");
        // The body's object hears about its child's entries as well.
        ASSERT_EQ(cartLog->entries.size(), 1u);
        EXPECT_EQ(cartLog->entries[0].other, "Pad");
        engine.world().Destroy(cart);
        engine.world().Destroy(pad);
        Steps(1);
    }
}

TEST_F(TriggerTest, IgnoredTagsNeverPairButStillMeetOthers) {
    world.IgnoreTagPair("Shot", "Shot");
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    TriggerLog* gateLog = Log(gate);
    std::vector<TriggerLog*> shotLogs;
    for (float z : {-2.0f, -2.1f}) {  // overlapping each other, both flying through the gate
        GameObject* shot = Sphere("Shot", {0, 0, z}, 0.2f, true);
        shot->SetTag("Shot");
        shot->AddComponent<Mover>()->velocity = {0, 0, 40};  // fast: swept as well
        shotLogs.push_back(Log(shot));
    }
    Steps(10);
    EXPECT_EQ(gateLog->entries.size(), 2u);
    for (TriggerLog* log : shotLogs) {
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_EQ(log->entries[0].other, "Gate");
    }
}

// Shots whose tag ignores itself stay out of Bullet and are tested by the world itself; what
// they meet must not depend on that: turned boxes, spheres, a moving body, fast and slow.
TEST_F(TriggerTest, SwarmShotsMeetWhatOrdinaryShotsMeet) {
    auto run = [](bool swarm, float speed, bool boxShots) {
        Engine engine;
        PhysicsWorld world(engine);
        world.SetGravity({0, 0, 0});
        if (swarm) world.IgnoreTagPair("Shot", "Shot");
        auto make = [&](const char* name, Vec3 at) {
            GameObject* o = engine.world().CreateObject(name);
            o->transform().SetPosition(at);
            return o;
        };
        GameObject* turned = make("Turned", {0.3f, 0, 3});
        turned->transform().SetRotation(Quat::Euler({0, 45, 30}));
        AddLive<BoxCollider>(turned)->size = {1, 1, 0.2f};
        auto* ball = AddLive<SphereCollider>(make("Ball", {0.1f, 0.1f, 6}));
        ball->radius = 0.4f;
        ball->isTrigger = true;
        GameObject* sinking = make("Sinking", {0, 0.5f, 9});  // still across the shots' path when they come
        AddLive<BoxCollider>(sinking);
        AddLive<RigidBody>(sinking)->SetVelocity({0, -0.2f, 0});
        std::vector<std::string> met;
        for (float x : {-0.3f, 0.0f, 0.4f}) {
            GameObject* shot = make("Shot", {x, 0, 0});
            shot->SetTag("Shot");
            if (boxShots) {
                auto* b = AddLive<BoxCollider>(shot);
                b->size = {0.3f, 0.3f, 0.3f};
                b->isTrigger = true;
            } else {
                auto* c = AddLive<SphereCollider>(shot);
                c->radius = 0.15f;
                c->isTrigger = true;
            }
            shot->AddComponent<Mover>()->velocity = {0, 0, speed};
            shot->AddComponent<TriggerLog>()->onEntry = [&met, x](Collider& other) {
                if (other.gameObject()->name() != "Shot") met.push_back(std::to_string(x) + ">" + other.gameObject()->name());
            };
        }
        for (int i = 0; i < static_cast<int>(14 / (speed * 0.02f)); ++i) engine.Frame(0.02f);
        std::sort(met.begin(), met.end());
        return met;
    };
    for (float speed : {5.0f, 60.0f})
    for (bool boxShots : {false, true}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed << (boxShots ? " box" : " sphere") << " shots");
        std::vector<std::string> ordinary = run(false, speed, boxShots), swarm = run(true, speed, boxShots);
        EXPECT_EQ(ordinary.size(), 9u);  // every shot meets all three
        EXPECT_EQ(swarm, ordinary);
    }
}

// A stay comes in every step after the entry while the two still touch, to both sides, and
// stops when they part, whichever way the touching pair was found.
TEST_F(TriggerTest, StaysFollowTheEntryWhileTouchingAndStopOnceApart) {
    enum Kind { ScriptMoved, Body, Swarm };
    for (Kind kind : {ScriptMoved, Body, Swarm}) {
        SCOPED_TRACE(kind == ScriptMoved ? "script-moved" : kind == Body ? "body" : "swarm");
        world.SetGravity({0, 0, 0});
        if (kind == Swarm) world.IgnoreTagPair("Shot", "Shot");
        GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, kind != Body);  // a body's trigger needs a solid gate
        GameObject* shot = Box("Shot", {0, 0, -2}, {0.4f, 0.4f, 0.4f}, true);
        shot->SetTag("Shot");
        if (kind == Body) AddLive<RigidBody>(shot)->SetVelocity({0, 0, 5});
        else shot->AddComponent<Mover>()->velocity = {0, 0, 5};  // 0.1 per step
        TriggerLog* gateLog = Log(gate);
        TriggerLog* shotLog = Log(shot);

        Steps(50);  // in at z = -0.7, out past 0.7: about 15 steps touching

        EXPECT_TRUE(world.touchingPairs().empty());
        for (TriggerLog* log : {gateLog, shotLog}) {
            ASSERT_EQ(log->entries.size(), 1u);
            ASSERT_GE(log->stays.size(), 13u);
            EXPECT_LE(log->stays.size(), 15u);
            for (size_t i = 0; i < log->stays.size(); ++i) EXPECT_EQ(log->stays[i].step, log->entries[0].step + 1 + static_cast<long long>(i));
        }
        EXPECT_EQ(gateLog->stays.back().collider, shot->GetComponent<Collider>());
        EXPECT_EQ(shotLog->stays.back().other, "Gate");
        engine.world().Destroy(gate);
        engine.world().Destroy(shot);
        Steps(1);
    }
}

// A side switched off or destroyed in a stay callback: switching off stops that pair's delivery
// at once, a destruction at the end of the frame (as with entries); after that, nothing.
TEST_F(TriggerTest, StaysEndWithAColliderSwitchedOffOrDestroyed) {
    const struct {
        const char* name;
        void (*end)(Engine&, GameObject&);
        bool destroys;
        size_t shotStays;  // of the 3 steps before the end and the step it ends in
    } cases[] = {
        {"object switched off", [](Engine&, GameObject& o) { o.SetActive(false); }, false, 3},
        {"collider disabled", [](Engine&, GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }, false, 3},
        {"destroyed", [](Engine& e, GameObject& o) { e.world().Destroy(&o); }, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);  // created first: hears first
        GameObject* shot = Sphere("Shot", {0, 0, 0}, 0.2f, true);
        TriggerLog* gateLog = Log(gate);
        size_t shotStays = 0;  // counted here: a destroyed shot takes its log with it
        Log(shot)->onStay = [&](Collider&) { ++shotStays; };
        gateLog->onStay = [&](Collider& other) {
            if (gateLog->stays.size() == 4) c.end(engine, *other.gameObject());
        };
        Steps(10);
        EXPECT_EQ(gateLog->stays.size(), 4u);
        EXPECT_EQ(shotStays, c.shotStays);
        EXPECT_TRUE(world.touchingPairs().empty());
        engine.world().Destroy(gate);
        if (!c.destroys) engine.world().Destroy(shot);
        Steps(1);
    }
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPair) {
    // A sensor child overlapping its own body's box, riding on a kinematic body as well.
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        GameObject* body = Box("Body", {0, 5, 0}, {1, 1, 1}, false);
        AddLive<RigidBody>(body)->isKinematic = kinematic;
        GameObject* sensor = Box("Sensor", {0.2f, 0, 0}, {1, 1, 1}, true, &body->transform());
        TriggerLog* log = Log(sensor);
        Steps(5);
        EXPECT_TRUE(log->entries.empty());
        EXPECT_TRUE(world.touchingPairs().empty());
        engine.world().Destroy(body);
        Steps(1);
    }
}

}  // namespace
}  // namespace gc::physics_test
