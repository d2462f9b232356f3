// Rigid bodies: the force rule, constraints, teleports, and bitwise-repeatable runs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PhysicsTestKit.h"

namespace gc::physics_test {
namespace {

using BodyTest = PhysicsTest;

struct ForceCase {
    ForceMode mode;
    float beforeStep;  // vx right after the call
    float afterStep;   // vx after one 0.02 s step
};

TEST_F(BodyTest, ForceModesOnMassTwo) {
    // AddForce 10 along x on mass 2, gravity off: Force gives 10 / 2 * 0.02 = 0.1 in the step.
    for (ForceCase k : {ForceCase{ForceMode::Force, 0, 0.1f}, ForceCase{ForceMode::Acceleration, 0, 0.2f},
                        ForceCase{ForceMode::Impulse, 5, 5}, ForceCase{ForceMode::VelocityChange, 10, 10}}) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        GameObject* o = Box("Body", {0, 0, 0}, {1, 1, 1}, false);
        auto* body = AddLive<RigidBody>(o);
        body->mass = 2;
        body->useGravity = false;
        Steps(1);  // in the world, at rest
        body->AddForce({10, 0, 0}, k.mode);
        EXPECT_NEAR(body->velocity().x, k.beforeStep, 1e-6);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, k.afterStep, 1e-6);
        Steps(1);  // a force lasts one step only
        EXPECT_NEAR(body->velocity().x, k.afterStep, 1e-6);
        engine.world().Destroy(o);
        Steps(1);
    }
}

TEST_F(BodyTest, TorqueTurnsThroughTheInertia) {
    GameObject* o = Box("Body", {0, 0, 0}, {1, 1, 1}, false);
    auto* body = AddLive<RigidBody>(o);
    body->useGravity = false;
    body->angularDrag = 0;
    Steps(1);
    body->AddTorque({0, 1, 0});
    Steps(1);
    // Unit cube of mass 1: I = m (1 + 1) / 12 = 1/6, so dw = 6 * 0.02.
    EXPECT_NEAR(body->angularVelocity().y, 0.12, 1e-3);
}

TEST_F(BodyTest, FrozenAxesHoldMidFlightAndMoveAgainWhenReleased) {
    GameObject* o = Box("Body", {0, 5, 0}, {1, 1, 1}, false);
    auto* body = AddLive<RigidBody>(o);
    body->SetVelocity({2, 3, 0});
    body->SetAngularVelocity({0, 0, 4});
    Steps(10);

    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(body->velocity().y, 0);
    EXPECT_EQ(body->angularVelocity().z, 0);
    float y = o->transform().position().y;
    Quat r = o->transform().rotation();
    float x = o->transform().position().x;
    Steps(20);
    EXPECT_EQ(o->transform().position().y, y);
    EXPECT_EQ(o->transform().rotation(), r);
    EXPECT_GT(o->transform().position().x, x + 0.5f);  // x still moves

    body->SetConstraints(RigidbodyConstraints::None);
    Steps(10);
    EXPECT_LT(o->transform().position().y, y - 0.1f);  // gravity again
    EXPECT_LT(body->velocity().y, 0);
}

TEST_F(BodyTest, ScriptsCanTeleportAndSwitchToKinematic) {
    GameObject* o = Box("Body", {0, 0, 0}, {1, 1, 1}, false);
    auto* body = AddLive<RigidBody>(o);
    Steps(5);
    o->transform().SetPosition({10, 20, 30});
    Steps(1);
    EXPECT_NEAR(o->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(o->transform().position().z, 30, 1e-4);
    EXPECT_LT(o->transform().position().y, 20);  // kept falling from there

    body->isKinematic = true;
    Steps(1);
    Vec3 p = o->transform().position();
    Steps(10);
    EXPECT_EQ(o->transform().position(), p);  // kinematic: only its transform moves it
}

TEST_F(BodyTest, SolidBodyLandsAndBouncesOnTheGround) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    ground->GetComponent<Collider>()->bounciness = 0.5f;
    GameObject* ball = Sphere("Ball", {0, 3, 0}, 0.5f, false);
    ball->GetComponent<Collider>()->bounciness = 0.5f;
    auto* body = AddLive<RigidBody>(ball);
    float lowest = 10, highAfterBounce = 0;
    bool bounced = false;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        float y = ball->transform().position().y;
        lowest = std::min(lowest, y);
        if (body->velocity().y > 0.5f) bounced = true;
        if (bounced) highAfterBounce = std::max(highAfterBounce, y);
    }
    EXPECT_GT(lowest, 0.3f);  // sinks in a little on impact, never through
    EXPECT_TRUE(bounced);
    EXPECT_GT(highAfterBounce, 0.8f);
}

std::vector<float> RunPile(uint64_t seed) {
    Engine engine;
    PhysicsWorld world(engine);
    RandomGenerator rng(seed);
    GameObject* ground = engine.world().CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    AddLive<BoxCollider>(ground)->size = {20, 1, 20};
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = engine.world().CreateObject("Body");
        o->transform().SetPosition({rng.Range(-4.0f, 4.0f), rng.Range(1.0f, 20.0f), rng.Range(-4.0f, 4.0f)});
        o->transform().SetEulerAngles({rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0});
        if (i % 2) AddLive<BoxCollider>(o)->size = {0.8f, 0.8f, 0.8f};
        else AddLive<SphereCollider>(o)->radius = 0.4f;
        o->GetComponent<Collider>()->bounciness = 0.3f;
        AddLive<RigidBody>(o)->mass = rng.Range(0.5f, 3.0f);
        bodies.push_back(o);
    }
    for (int i = 0; i < 150; ++i) engine.Frame(1.0f / 50);
    std::vector<float> out;
    for (GameObject* o : bodies) {
        Vec3 p = o->transform().position();
        Quat q = o->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(BodyDeterminism, TwoHundredBodiesRepeatBitForBit) {
    std::vector<float> a = RunPile(7), b = RunPile(7);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_NE(RunPile(8), a);  // and the seed matters
}

TEST_F(BodyTest, WheelRollsWithTheDistanceTravelled) {
    GameObject* car = engine.world().CreateObject("Car");
    car->transform().SetPosition({0, 0.8f, 0});
    auto* wheel = AddLive<WheelCollider>(car);
    wheel->radius = 0.5f;
    wheel->suspensionDistance = 0.3f;
    Box("Road", {0, -0.5f, 0}, {10, 1, 100}, false);
    car->AddComponent<Mover>()->velocity = {0, 0, 5};
    Steps(50);  // 5 units forward
    Vec3 pos;
    Quat rot;
    wheel->GetWorldPose(pos, rot);
    EXPECT_TRUE(wheel->isGrounded());
    EXPECT_NEAR(pos.y, 0.5f, 1e-3);          // resting on the road, suspension squeezed
    // The first step only places the wheel; 49 steps of 0.1 over radius 0.5, in radians.
    float spin = wheel->spinAngle();
    EXPECT_NEAR(spin, 9.8f, 1e-3);
    // The top of the wheel turns forward (towards +z), by the same angle within one turn.
    Vec3 top = rot * Vec3{0, 1, 0};
    float wrapped = spin - 2 * kPi * std::round(spin / (2 * kPi));
    EXPECT_NEAR(std::atan2(top.z, top.y), wrapped, 1e-3);
}

}  // namespace
}  // namespace gc::physics_test
