#pragma once
// The physics world: a Subsystem and a service of the engine. Create one after the Engine (it
// must go first): `gc::Engine engine; gc::PhysicsWorld world(engine);`. Components find it
// with PhysicsWorld::Find(); without one they do nothing.
//
// Each fixed step: push kinematic bodies and body-less colliders into Bullet, apply queued
// forces, step once, write dynamic bodies back to their transforms, then find trigger entries
// (pairs touching now and not at the previous step, at least one side a trigger) and deliver
// them in creation order of the colliders, to the scripts on both objects; then the stays
// (pairs touching now and at the previous step) likewise, to the scripts that take them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/ContactPair.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btVector3;

namespace gc {

class Collider;
class RigidBody;
class WheelCollider;
struct BodyState;
struct BulletWorld;
struct ColliderState;
struct PhysicsProxy;

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, or null.
    static PhysicsWorld* Find();

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    void OnFixedStep(Engine& engine, float dt) override;

    // Components register themselves while active and enabled.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(RigidBody& b);
    void Remove(RigidBody& b);
    void Add(WheelCollider& w);
    void Remove(WheelCollider& w);

    // Colliders on objects with these tags never pair (bullets need not test each other).
    // Up to 64 tags take part; the bodies' object tags count for their compounds.
    void IgnoreTagPair(std::string_view tagA, std::string_view tagB, bool ignore = true);

    // Distance from `from` along `direction` (unit) to the first solid collider that does not
    // move with `ignore`, within maxDistance; negative when there is none.
    float RaycastSolid(Vec3 from, Vec3 direction, float maxDistance, const RigidBody* ignore);

    size_t colliderCount() const { return colliderCount_; }
    size_t bodyCount() const { return bodyCount_; }
    int sweepsLastStep() const { return sweepsLastStep_; }
    // Pairs touching after the last step (at least one trigger), in delivery order.
    const std::vector<ContactPair>& touchingPairs() const { return touching_; }
    btDiscreteDynamicsWorld& bulletWorld();

private:
    struct Sweep;
    struct SwarmItem;
    void ResolveAttachments();
    void Attach(Collider& c, RigidBody* body);
    void Detach(Collider& c);
    void AddToBullet(RigidBody& b);  // or, when it can meet nothing there, steps it itself
    bool CanStayOut(const BodyState& s) const;
    void FindResidents();
    void StepFreeBodies(float dt);
    void RemoveFromBullet(RigidBody& b);
    void Rebuild(RigidBody& b);
    void ApplySettings(RigidBody& b, float dt);
    void RefreshShape(Collider& c, Vec3 halfExtents);
    void PushColliders(std::vector<Sweep>& sweeps);
    void PushBodies(std::vector<Sweep>& sweeps, float dt);
    void RunSweeps(std::vector<Sweep>& sweeps);
    void ReadBack();
    void UpdateWheels();
    void CollectManifolds();
    void SwarmPass();
    void FinishTouching();
    bool SwarmWanted(const ColliderState& s) const;
    void Deliver(Engine& engine);
    void DeliverTo(Engine& engine, Collider& self, Collider& other, bool stay);
    bool Alive(Collider* c, Handle h) const;
    void AddPair(Collider* a, Collider* b);
    RigidBody* FindBody(const Collider& c) const;
    Collider* Resolve(const PhysicsProxy& p, int child) const;
    // The proxy's tag bits, looked up again when its object's tag or the ignore table changed.
    void RefreshGroup(PhysicsProxy& p, const GameObject& o, uint64_t& tagStamp, uint64_t& version);
    int GroupOf(std::string_view tag, bool create);
    void InertiaFor(RigidBody& b, float mass, btVector3& inertia) const;

    Engine& engine_;
    std::unique_ptr<BulletWorld> bt_;
    Vec3 gravity_{0, -9.81f, 0};
    std::vector<Collider*> colliders_;  // by creation order; null where one left
    std::vector<RigidBody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Collider*> swarm_;    // swarm triggers, by creation order (SwarmPass.cpp)
    std::vector<Collider*> pending_;  // to (re)attach at the next step: new, or a body came or went
    std::vector<Transform*> walk_;
    std::vector<SwarmItem> swarmItems_;
    std::vector<uint32_t> cellStart_, cellItems_, swarmFill_;  // the pass's grid of targets along one axis
    size_t colliderCount_ = 0, bodyCount_ = 0;
    uint64_t nextOrder_ = 1;
    int sweepsLastStep_ = 0;
    std::vector<ContactPair> touching_, current_, entries_;
    std::vector<ContactPair> stays_;  // touching now and at the previous step (only while scripts take stays)
    std::vector<Sweep> sweeps_;  // kept across steps, like the lists below, to allocate once
    struct SweepGroup {
        uint64_t bit;  // a tag group's bit, 0 for colliders in none
        std::vector<btCollisionObject*> objects;
    };
    std::vector<SweepGroup> sweepGroups_;
    std::vector<std::string> groupTags_;
    std::vector<uint64_t> groupIgnores_;
    uint64_t groupVersion_ = 0;
    uint64_t residentBits_ = 0;      // tag groups of what is in Bullet's world this step
    bool residentUngrouped_ = false;  // and whether any of it is in no group
};

}  // namespace gc
