// Bodies that can meet nothing in Bullet's world are stepped by the world itself: they must
// move, meet triggers and answer rays exactly as they would inside Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"

namespace gc::physics_test {
namespace {

// Pushes its body up a little in every physics step.
class Lifter : public Behaviour {
public:
    static constexpr const char* kTypeName = "Lifter";
    void OnPhysicsStep() override { GetComponent<RigidBody>()->AddForce({0, 4, 0}); }
};

struct Outcome {
    std::vector<std::string> entries;  // "step self<other", in delivery order
    std::vector<float> state;          // every block's pose and velocities
    int bulletObjects = 0;
    float ray = 0;
};

// Four unlike blocks bouncing on a trigger ground, crossed by a rising stream of shots. The
// blocks are far enough apart never to touch, so whether they ignore each other changes
// nothing but where they are stepped.
Outcome RunBlocks(bool blocksIgnoreEachOther) {
    Engine engine;
    PhysicsWorld world(engine);
    if (blocksIgnoreEachOther) world.IgnoreTagPair("Block", "Block");
    world.IgnoreTagPair("Ground", "Ground");
    world.IgnoreTagPair("Shot", "Shot");
    Outcome out;
    auto log = [&](GameObject* o) {
        o->AddComponent<TriggerLog>()->onEntry = [&out, o](Collider& other) {
            out.entries.push_back(std::to_string(Time::frameCount()) + " " + o->name() + "<" + other.gameObject()->name());
        };
    };
    auto make = [&](const char* name, const char* tag, Vec3 at) {
        GameObject* o = engine.world().CreateObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        return o;
    };

    GameObject* ground = make("Ground", "Ground", {0, -0.5f, 0});
    auto* g = AddLive<BoxCollider>(ground);
    g->size = {30, 1, 4};
    g->isTrigger = true;
    log(ground);
    ground->GetComponent<TriggerLog>()->onEntry = [&out](Collider& other) {
        out.entries.push_back(std::to_string(Time::frameCount()) + " Ground<" + other.gameObject()->name());
        if (auto* b = other.gameObject()->GetComponent<RigidBody>()) b->SetVelocity({b->velocity().x, 7, 0});
    };

    std::vector<GameObject*> blocks;
    GameObject* a = make("Turning", "Block", {-7, 3, 0});
    a->transform().SetEulerAngles({0, 0, 30});
    AddLive<BoxCollider>(a);
    auto* ab = AddLive<RigidBody>(a);
    ab->mass = 2;
    ab->SetAngularVelocity({0, 0, 2});
    blocks.push_back(a);

    GameObject* b = make("Ball", "Block", {-2.5f, 5, 0});
    AddLive<SphereCollider>(b)->radius = 0.5f;
    auto* bb = AddLive<RigidBody>(b);
    bb->drag = 0.5f;
    bb->angularDrag = 1;
    bb->SetVelocity({0.5f, 0, 0});
    bb->SetAngularVelocity({1, 2, 3});
    blocks.push_back(b);

    GameObject* c = make("Lifted", "Block", {2.5f, 4, 0});
    GameObject* part = engine.world().CreateObject("Part", &c->transform());  // a compound with an offset child
    part->transform().SetLocalPosition({0.4f, 0.2f, 0});
    AddLive<BoxCollider>(part)->size = {0.6f, 0.6f, 0.6f};
    AddLive<BoxCollider>(c);
    auto* cb = AddLive<RigidBody>(c);
    cb->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
    cb->AddTorque({0, 0, 5}, ForceMode::Impulse);
    c->AddComponent<Lifter>();
    blocks.push_back(c);

    GameObject* d = make("Floating", "Block", {7, 6, 0});
    AddLive<BoxCollider>(d)->size = {1, 0.5f, 1};
    auto* db = AddLive<RigidBody>(d);
    db->useGravity = false;
    db->angularDrag = 0;  // undamped
    db->SetVelocity({0, -2, 0});
    db->SetAngularVelocity({1, 1, 0});
    blocks.push_back(d);
    for (GameObject* o : blocks) log(o);

    for (int i = 0; i < 160; ++i) {
        if (i % 8 == 0) {  // shots rising under two of the blocks
            for (float x : {-7.0f, 2.5f}) {
                GameObject* shot = make("Shot", "Shot", {x, -2, 0});
                auto* s = AddLive<SphereCollider>(shot);
                s->radius = 0.2f;
                s->isTrigger = true;
                shot->AddComponent<Mover>()->velocity = {0, 15, 0};
                log(shot);
                engine.world().Destroy(shot, 1.2f);
            }
        }
        engine.Frame(0.02f);
    }
    for (GameObject* o : blocks) {
        Vec3 p = o->transform().position(), v = o->GetComponent<RigidBody>()->velocity(),
             w = o->GetComponent<RigidBody>()->angularVelocity();
        Quat q = o->transform().rotation();
        out.state.insert(out.state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    out.bulletObjects = world.bulletWorld().getNumCollisionObjects();
    Vec3 over = a->transform().position() + Vec3{0, 10, 0};
    out.ray = world.RaycastSolid(over, {0, -1, 0}, 20, nullptr);
    return out;
}

TEST(FreeBodyTest, BodiesOutsideBulletMoveAndMeetTriggersExactlyAsInside) {
    Outcome inside = RunBlocks(false), outside = RunBlocks(true);
    EXPECT_EQ(inside.bulletObjects, 4);  // the ground and the shots are never in it
    EXPECT_EQ(outside.bulletObjects, 0);
    EXPECT_GT(inside.entries.size(), 30u);
    EXPECT_EQ(outside.entries, inside.entries);
    ASSERT_EQ(outside.state.size(), inside.state.size());
    EXPECT_EQ(std::memcmp(outside.state.data(), inside.state.data(), inside.state.size() * sizeof(float)), 0);
    EXPECT_GT(inside.ray, 0);
    EXPECT_EQ(outside.ray, inside.ray);
}

using FreeBodyWorldTest = PhysicsTest;

TEST_F(FreeBodyWorldTest, ABodyJoinsBulletWhileSomethingItMeetsIsThere) {
    world.IgnoreTagPair("Block", "Block");
    GameObject* block = Box("Block", {0, 3, 0}, {1, 1, 1}, false);
    block->SetTag("Block");
    AddLive<RigidBody>(block);
    Steps(5);
    EXPECT_EQ(world.bulletWorld().getNumCollisionObjects(), 0);
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);  // in no tag group
    Steps(100);
    EXPECT_NEAR(block->transform().position().y, 0.5f, 0.05f);  // landed on it
    EXPECT_EQ(world.bulletWorld().getNumCollisionObjects(), 2);
    engine.world().Destroy(floor);
    Steps(30);
    EXPECT_LT(block->transform().position().y, -1.0f);  // falls on outside Bullet
    EXPECT_EQ(world.bulletWorld().getNumCollisionObjects(), 0);
}

}  // namespace
}  // namespace gc::physics_test
