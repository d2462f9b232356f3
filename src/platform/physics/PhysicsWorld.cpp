/*
 * Keeps a Bullet world in step with the engine's bodies, colliders and wheels, and reports trigger
 * touches to scripts. Registration queues colliders, and the next fixed step gives each its place:
 * a child of a body's compound, a Bullet object of its own, or a swarm trigger that Bullet never
 * sees. OnFixedStep then pushes transforms and settings in, sweeps fast movers, steps, and copies
 * dynamic poses back. Sweeps, manifolds and the swarm test feed one list of pairs, which is
 * compared with the last step's list to tell new touches from lasting ones. Scripts run at the
 * very end, so delivery has to survive colliders vanishing under it.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPose.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwarmItem.h"
#include "platform/physics/SweepCollector.h"
#include "platform/physics/WheelCollider.h"

namespace gc {

namespace {

// Surfaces combine by averaging (Bullet multiplies by default, so a bouncy block on a dead
// floor would never bounce).
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

float MinOf(Vec3 v) { return std::min({v.x, v.y, v.z}); }

// The collider's pose in its body's frame, from the local transforms in between (no round
// trip through world space, so a resting child keeps bit-identical local poses).
btTransform LocalPose(const Collider& c, const Transform& bodyT) {
    // Each turn of the loop lifts the point one level up. A centre (1,0,0) on a child scaled by 2
    // at local position (0,3,0) becomes (2,3,0); a body scaled by 2 then makes it (4,6,0). A
    // collider on the body's own object skips the loop and only gets that last scaling.
    Vec3 p = c.center;
    Quat q;
    for (const Transform* t = c.transform(); t && t != &bodyT; t = t->parent()) {
        p = t->localRotation() * Scale(t->localScale(), p) + t->localPosition();
        q = t->localRotation() * q;
    }
    // The body's pose in Bullet holds only position and rotation, so its scale has to go into the
    // child's offset here.
    return ToBt(Scale(bodyT.lossyScale(), p), q);
}

// Bullet damps by v *= (1 - d)^dt; drag means v *= 1 / (1 + drag * dt) per step.
btScalar DampingFor(float drag, float dt) {
    // Besides guarding the division by dt below, this gives exactly 0 for no drag, which lets
    // StepFreeBodies skip the damping.
    if (drag <= 0 || dt <= 0) return 0;
    double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    // Solves (1 - d)^dt = perStep for d. Drag 1 at dt 0.02 gives perStep 0.9804; to the 50th power
    // that is about 0.372, so d is about 0.628.
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}

template <class T>
void InsertByOrder(std::vector<T*>& list, T* item) {
    // The item must have its order number before it comes here; the numbers are unique, so its
    // place is exact.
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](T* a, T* b) { return a->order() < b->order(); });
    list.insert(it, item);
}

template <class T>
void EraseByOrder(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](T* a, T* b) { return a->order() < b->order(); });
    // An item that is not in the list leaves it unchanged.
    if (it != list.end() && *it == item) list.erase(it);
}

void EraseValue(std::vector<Collider*>& list, Collider* c) { std::erase(list, c); }

}  // namespace

// One shape's path, queued by PushBodies or PushColliders and used by RunSweeps in the same step.
// All pointers are borrowed from collider and body states, so none may be detached in between.
struct PhysicsWorld::Sweep {
    Collider* collider;
    btTransform from, to;
    const btCollisionObject* object;  // the object the shape belongs to (skipped by the sweep)
    // For a compound child this is the body's proxy, so the body's tag decides what the sweep may
    // meet.
    const PhysicsProxy* proxy;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bt_(std::make_unique<BulletWorld>()) {
    // These two callbacks are Bullet globals, so they apply to every Bullet world in the process,
    // not just this one.
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    bt_->world.setGravity(ToBt(gravity_));
    engine.AddSubsystem(this);
    engine.SetService<PhysicsWorld>(this);
    // Adopt what is already running.
    std::function<void(GameObject&)> adopt = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& comp : g.components()) {
            if (!comp->enabled()) continue;
            // The order of bodies and colliders does not matter here: colliders are merely queued,
            // and their body is looked up at the first step.
            if (auto* b = dynamic_cast<RigidBody*>(comp.get())) Add(*b);
            else if (auto* c = dynamic_cast<Collider*>(comp.get())) Add(*c);
            else if (auto* w = dynamic_cast<WheelCollider*>(comp.get())) Add(*w);
        }
        for (Transform* child : g.transform().children()) adopt(*child->gameObject());
    };
    for (GameObject* root : engine.world().Roots()) adopt(*root);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSubsystem(this);
    // Another world may have taken over the service since; then it stays.
    if (engine_.Service<PhysicsWorld>() == this) engine_.SetService<PhysicsWorld>(nullptr);
    for (Collider* c : colliders_) {
        // Colliders go before bodies, since Detach reaches into the state of the body a collider
        // is attached to.
        Detach(*c);
        c->state_.reset();
        c->world_ = nullptr;
    }
    for (RigidBody* b : bodies_) {
        RemoveFromBullet(*b);
        b->state_.reset();
        b->world_ = nullptr;
    }
    for (WheelCollider* w : wheels_) w->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().Service<PhysicsWorld>() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return bt_->world; }

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));  // bodies pick it up in ApplySettings
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider& c) {
    // A component belongs to one world at a time, so adding it twice does nothing.
    if (c.world_) return;
    c.world_ = this;
    // The number is kept when the collider is removed, so one that is switched off and on again
    // returns to its old place in every sorted list.
    if (!c.order_) c.order_ = nextOrder_++;
    c.state_ = std::make_unique<ColliderState>();
    c.state_->proxy.collider = &c;
    InsertByOrder(colliders_, &c);
    // Attaching waits for ResolveAttachments, by when a body added after this collider is known
    // too.
    pending_.push_back(&c);
    ++colliderCount_;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_ != this) return;
    Detach(c);
    EraseByOrder(colliders_, &c);
    std::erase(pending_, &c);
    uint64_t id = c.order_;
    // Pairs are keyed by order number, which outlives the removal. If they stayed, a collider
    // added again while overlapping would count as already touching and report no entry.
    std::erase_if(touching_, [&](const ContactPair& p) { return p.a == id || p.b == id; });
    c.state_.reset();
    c.world_ = nullptr;
    --colliderCount_;
}

void PhysicsWorld::Add(RigidBody& b) {
    if (b.world_) return;
    b.world_ = this;
    if (!b.order_) b.order_ = nextOrder_++;
    b.state_ = std::make_unique<BodyState>();
    b.state_->proxy.body = &b;
    InsertByOrder(bodies_, &b);
    ++bodyCount_;
    // Colliders below it may now move with it: only that subtree is looked at again.
    walk_.assign(1, b.transform());
    // The stack is a member so that its memory is reused. Colliders under a nearer body are queued
    // as well; ResolveAttachments finds their body unchanged and passes over them.
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        for (auto& comp : t->gameObject()->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) pending_.push_back(c);
        walk_.insert(walk_.end(), t->children().begin(), t->children().end());
    }
}

void PhysicsWorld::Remove(RigidBody& b) {
    if (b.world_ != this) return;
    BodyState& s = *b.state_;
    // Its colliders become static, or join a body further up, at the next step.
    size_t first = pending_.size();
    // Solids and followers are copied to the queue first, because Detach erases from both lists
    // while the loop below runs.
    pending_.insert(pending_.end(), s.solids.begin(), s.solids.end());
    pending_.insert(pending_.end(), s.followers.begin(), s.followers.end());
    for (size_t i = first; i < pending_.size(); ++i) Detach(*pending_[i]);
    // By now no collider points at this body's state, so it can be taken out of Bullet and freed.
    RemoveFromBullet(b);
    EraseByOrder(bodies_, &b);
    b.state_.reset();
    b.world_ = nullptr;
    b.velocity_ = b.angularVelocity_ = Vec3{};  // a reactivated body starts at rest
    --bodyCount_;
}

void PhysicsWorld::Add(WheelCollider& w) {
    if (w.world_) return;
    w.world_ = this;
    // Wheels have no Bullet object; UpdateWheels casts a ray for each instead.
    wheels_.push_back(&w);
}

void PhysicsWorld::Remove(WheelCollider& w) {
    if (w.world_ != this) return;
    std::erase(wheels_, &w);
    w.world_ = nullptr;
}

RigidBody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        auto* b = t->gameObject()->GetComponent<RigidBody>();
        // A body that is not registered here is passed over and the search goes on upwards, so a
        // collider can end up on a body further up.
        if (b && b->world_ == this) return b;
    }
    return nullptr;
}

bool PhysicsWorld::SwarmWanted(const ColliderState& s) const {
    // True for a trigger without a body whose tag ignores itself: with bit 4 and ignores 5, the
    // overlap is 4. A tag not in the ignore table has bit 0 and never qualifies.
    return s.trigger && !s.body && (s.proxy.groupBit & s.proxy.ignores);
}

void PhysicsWorld::ResolveAttachments() {
    // isTrigger is a plain field that scripts can flip at any time, so a change is noticed only by
    // comparing it with the flag used at attaching.
    for (Collider* c : colliders_)
        if (c->state_->attached && c->state_->trigger != c->isTrigger) pending_.push_back(c);
    if (pending_.empty()) return;
    // In creation order, as Bullet's own order of objects follows from it.
    std::sort(pending_.begin(), pending_.end(), [](Collider* x, Collider* y) { return x->order() < y->order(); });
    // A collider may be queued by its own Add and again by a body's. Order numbers are unique, so
    // the sort has put such repeats side by side.
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    for (Collider* c : pending_) {
        ColliderState& s = *c->state_;
        RigidBody* body = FindBody(*c);
        // Skipping unchanged ones keeps their Bullet object, shape and previous pose.
        if (s.attached && s.body == body && s.trigger == c->isTrigger) continue;
        Detach(*c);
        Attach(*c, body);
    }
    pending_.clear();
}

void PhysicsWorld::Attach(Collider& c, RigidBody* body) {
    // Expects a registered, detached collider. A solid under a body joins the compound, a swarm
    // trigger joins swarm_, and what is left gets a static Bullet object.
    ColliderState& s = *c.state_;
    s.body = body;
    s.trigger = c.isTrigger;
    s.attached = true;
    // Without this the first step would sweep from wherever the collider was before it was
    // detached.
    s.hasPrevious = false;
    s.child = -1;
    s.proxy = PhysicsProxy{&c, body, s.trigger, false};
    // The fresh proxy has no tag bits, so the stamp is spoiled to make RefreshGroup look them up.
    // SwarmWanted below depends on them.
    s.groupVersion = ~uint64_t{0};
    RefreshGroup(s.proxy, *c.gameObject(), s.tagStamp, s.groupVersion);
    s.halfExtents = c.ScaledHalfExtents();
    s.shape.reset(c.NewShape(s.halfExtents));
    if (body && !s.trigger) {
        body->state_->solids.push_back(&c);
        // The child index stays -1 until PushBodies rebuilds the compound later in the step.
        body->state_->compoundDirty = true;
        return;
    }
    if (SwarmWanted(s)) {
        s.swarm = true;
        s.swept = false;
        s.pose = WorldPose(c);
        InsertByOrder(swarm_, &c);
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& co = *s.object;
    co.setCollisionShape(s.shape.get());
    co.setUserPointer(&s.proxy);
    // Script-moved colliders are static to Bullet as well; PushColliders moves them by writing
    // their transform.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co.setCollisionFlags(flags);
    co.forceActivationState(DISABLE_DEACTIVATION);
    co.setFriction(c.friction);
    co.setRestitution(c.bounciness);
    co.setWorldTransform(WorldPose(c));
    // Both masks let everything through, as PairFilter replaces Bullet's own group test.
    bt_->world.addCollisionObject(&co, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Only triggers get here with a body, since its solids returned above.
    if (body) body->state_->followers.push_back(&c);
}

void PhysicsWorld::Detach(Collider& c) {
    ColliderState& s = *c.state_;
    // Touching pairs are left alone in Detach, so a collider that is re-attached does not report
    // an entry again for a pair it still touches.
    if (!s.attached) return;
    if (s.swarm) {
        EraseByOrder(swarm_, &c);
        s.swarm = false;
    }
    if (s.object) {
        // Bullet must let go of the object before the object and its shape are freed.
        bt_->world.removeCollisionObject(s.object.get());
        s.object.reset();
        s.shape.reset();
    }
    if (s.body) {
        BodyState& bs = *s.body->state_;
        // A solid attached since the last rebuild still has child -1, so the list is searched as
        // well.
        if (s.child >= 0 || std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
            EraseValue(bs.solids, &c);
            // The compound still points at the shape until it is rebuilt.
            if (s.shape) bs.retired.push_back(std::move(s.shape));
            // The erase has shifted the remaining solids, so their child indices are stale until
            // Rebuild numbers them again.
            bs.compoundDirty = true;
        }
        EraseValue(bs.followers, &c);
    }
    // Does nothing for a retired shape, which has been moved out; a swarm trigger's shape is freed
    // here.
    s.shape.reset();
    s.attached = false;
    s.body = nullptr;
    s.child = -1;
    s.proxy.body = nullptr;
}

// ---------------------------------------------------------------- bodies

bool PhysicsWorld::CanStayOut(const BodyState& s) const {
    // Nothing in Bullet's world may pair with it: every tag there is one it ignores.
    return !s.kinematic && s.proxy.groupBit && !residentUngrouped_ && !(residentBits_ & ~s.proxy.ignores);
}

void PhysicsWorld::AddToBullet(RigidBody& b) {
    BodyState& s = *b.state_;
    // Asked anew each step, as it depends on what else is there. With resident bits 3, a body
    // ignoring 7 stays out, while one ignoring 5 leaves bit 2 over and goes in. The body's own bit
    // is among the residents, so its tag must ignore itself too.
    const bool out = CanStayOut(s);
    if (out ? s.free : s.inWorld) return;  // already where it belongs
    RemoveFromBullet(b);  // clears both: it is moved out of Bullet, or in from outside
    s.body->forceActivationState(DISABLE_DEACTIVATION);
    if (out) {
        s.free = true;
        return;
    }
    bt_->world.addRigidBody(s.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    s.inWorld = true;
}

void PhysicsWorld::RemoveFromBullet(RigidBody& b) {
    BodyState& s = *b.state_;
    s.free = false;
    // A body stepped outside has no entry in Bullet's world, so dropping the flag is enough.
    if (!s.inWorld) return;
    bt_->world.removeRigidBody(s.body.get());
    s.inWorld = false;
}

void PhysicsWorld::FindResidents() {
    // What will be in Bullet's world this step, by tag group (bodies count whether in it or not).
    residentBits_ = 0;
    residentUngrouped_ = false;
    auto add = [&](const PhysicsProxy& p) {
        residentBits_ |= p.groupBit;
        // An unlisted tag has no bit that could be ignored, so a single such resident forces every
        // body into Bullet.
        if (!p.groupBit) residentUngrouped_ = true;
    };
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        // Solids in a compound have neither object nor swarm flag; their body's proxy speaks for
        // them below.
        if (!s.object && !s.swarm) continue;
        RefreshGroup(s.proxy, *c->gameObject(), s.tagStamp, s.groupVersion);
        if (!SwarmWanted(s)) add(s.proxy);  // PushColliders moves it in or out of the swarm
    }
    for (RigidBody* b : bodies_) {
        BodyState& s = *b->state_;
        RefreshGroup(s.proxy, *b->gameObject(), s.tagStamp, s.groupVersion);
        add(s.proxy);
    }
}

void PhysicsWorld::StepFreeBodies(float dt) {
    // One step of Bullet's own for a body that touches nothing, in its order and arithmetic:
    // gravity joins the forces, damping, the solver's velocity update (with no correction),
    // then the transform integrated from the new velocities. Results are bit-identical.
    const btVector3 none(0, 0, 0);
    for (RigidBody* b : bodies_) {
        BodyState& s = *b->state_;
        if (!s.free) continue;
        btRigidBody& rb = *s.body;
        rb.applyGravity();
        // Undamped, it would only multiply by pow(1, dt) == 1: the same bits without the pow.
        if (rb.getLinearDamping() != 0 || rb.getAngularDamping() != 0) rb.applyDamping(dt);
        btVector3 linear = rb.getTotalForce() * rb.getInvMass() * dt;
        btVector3 angular = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
        // Adding the zero vector has an effect on the bits: it turns a component of -0 into +0.
        rb.setLinearVelocity(rb.getLinearVelocity() + none + linear);
        rb.setAngularVelocity(rb.getAngularVelocity() + none + angular);
        rb.setHitFraction(1);
        btTransform next;
        rb.predictIntegratedTransform(dt, next);
        rb.proceedToTransform(next);
        // Bullet clears forces only for bodies in its world; left here, a queued force would act
        // again in the next step.
        rb.clearForces();
    }
}

void PhysicsWorld::Rebuild(RigidBody& b) {
    BodyState& s = *b.state_;
    // Child indices must match positions in solids, as Resolve uses one to find the other. The
    // sort also settles which collider comes first and so gives the body its surface.
    std::sort(s.solids.begin(), s.solids.end(),
              [](Collider* x, Collider* y) { return x->order() < y->order(); });
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.solids.size()));
    s.minHalfExtent = 0;
    for (size_t i = 0; i < s.solids.size(); ++i) {
        ColliderState& cs = *s.solids[i]->state_;
        cs.child = static_cast<int>(i);
        cs.local = LocalPose(*s.solids[i], *b.transform());
        compound->addChildShape(cs.local, cs.shape.get());
        float m = MinOf(cs.halfExtents);
        // The first child sets the value, since the starting 0 would win every comparison.
        s.minHalfExtent = i == 0 ? m : std::min(s.minHalfExtent, m);
    }
    // The shape must not change while Bullet's broadphase holds the body. ApplySettings, which
    // follows in PushBodies, puts it back.
    RemoveFromBullet(b);
    if (!s.body) {
        // Mass 1 and the unit inertia only hold the place until ApplySettings gives the real ones.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), btVector3(1, 1, 1));
        s.body = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *s.body;
        rb.setUserPointer(&s.proxy);
        rb.setFlags(BT_DISABLE_WORLD_GRAVITY);  // gravity per body; no gyroscopic terms
        const Transform& t = *b.transform();
        btTransform pose = ToBt(t.position(), t.rotation());
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.setLinearVelocity(ToBt(b.velocity_));
        rb.setAngularVelocity(ToBt(b.angularVelocity_));
        // Makes PushBodies treat the new body as moved by a script, so it starts at its transform
        // with no sweep.
        s.written = false;
    } else {
        s.body->setCollisionShape(compound.get());
    }
    // The body already points at the new compound, so the old one can be freed here, and only
    // after it the retired shapes it pointed at.
    s.compound = std::move(compound);
    s.retired.clear();
    s.compoundDirty = false;
    // No real mass is negative, so ApplySettings is certain to see a change.
    s.mass = -1;  // mass properties depend on the shape
    if (s.minHalfExtent > 0) {
        // Continuous collision starts once a step's motion exceeds the thinnest half extent. Half
        // extents (0.5, 0.5, 0.1) give a threshold of 0.1 and a swept sphere of radius 0.08, small
        // enough to fit inside the shape.
        s.body->setCcdMotionThreshold(s.minHalfExtent);
        s.body->setCcdSweptSphereRadius(0.8f * s.minHalfExtent);
    } else {
        // A threshold of 0 switches continuous collision off.
        s.body->setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::InertiaFor(RigidBody& b, float mass, btVector3& inertia) const {
    BodyState& s = *b.state_;
    // A box with sides of 1 has the inertia m/12 * (1 + 1) = m/6 about each axis.
    inertia.setValue(mass / 6, mass / 6, mass / 6);  // a unit box, for bodies with no solid shape
    // Bullet's compound uses the inertia of its bounding box, so a lone centred shape is asked
    // directly. A sphere then gets 0.4 m r^2, where its box would give about 0.67 m r^2.
    if (s.solids.size() == 1) {
        ColliderState& cs = *s.solids[0]->state_;
        if (cs.local.getOrigin().fuzzyZero()) {
            cs.shape->calculateLocalInertia(mass, inertia);
            return;
        }
    }
    if (!s.solids.empty()) s.compound->calculateLocalInertia(mass, inertia);
}

void PhysicsWorld::ApplySettings(RigidBody& b, float dt) {
    BodyState& s = *b.state_;
    // Needs the body and compound from Rebuild. Each setting is compared with the value last given
    // to Bullet, so plain field changes are picked up and unchanged ones cost little.
    btRigidBody& rb = *s.body;
    bool kinematic = b.isKinematic;
    // Bullet reads mass 0 as immovable. That suits a kinematic body, while a dynamic one is kept
    // at 0.0001 or more.
    float mass = kinematic ? 0.0f : std::max(b.mass, 1e-4f);
    bool massChanged = kinematic != s.kinematic || mass != s.mass;
    if (massChanged) {
        // Bullet sorts bodies into static and moving when they are added: re-add.
        RemoveFromBullet(b);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) InertiaFor(b, mass, inertia);
        rb.setMassProps(mass, inertia);
        // Setting mass 0 marks the body static, so that flag is cleared before the kinematic one
        // is set.
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                              btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.updateInertiaTensor();
        s.kinematic = kinematic;
        s.mass = mass;
        s.proxy.dynamic = !kinematic;
    }
    // Comes after the mass and flags, which Bullet reads on adding. It runs every step because a
    // change of residents can move the body in or out.
    AddToBullet(b);
    Vec3 g = b.useGravity && !kinematic ? gravity_ : Vec3{};
    if (massChanged || !(g == s.gravity)) {
        rb.setGravity(ToBt(g));  // Bullet stores it as a force: set after the mass
        s.gravity = g;
    }
    // The step length counts too, since DampingFor depends on dt.
    if (b.drag != s.drag || b.angularDrag != s.angularDrag || dt != s.dampingStep) {
        rb.setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
        s.drag = b.drag;
        s.angularDrag = b.angularDrag;
        s.dampingStep = dt;
    }
    if (b.constraints != s.constraints) {
        RigidBody::ApplyConstraints(rb, b.constraints);
        s.constraints = b.constraints;
    }
    // A compound has one surface: its first solid collider's.
    float bounce = s.solids.empty() ? 0.0f : s.solids.front()->bounciness;
    float friction = s.solids.empty() ? 0.6f : s.solids.front()->friction;
    if (bounce != s.bounciness || friction != s.friction) {
        rb.setRestitution(bounce);
        rb.setFriction(friction);
        s.bounciness = bounce;
        s.friction = friction;
    }
}

// ---------------------------------------------------------------- tag groups

int PhysicsWorld::GroupOf(std::string_view tag, bool create) {
    for (size_t i = 0; i < groupTags_.size(); ++i)
        if (groupTags_[i] == tag) return static_cast<int>(i);
    if (!create) return -1;
    // Each tag takes one bit of a 64-bit mask, and its index in groupTags_ is the number of that
    // bit.
    if (groupTags_.size() == 64) {
        Log::Error("physics: more than 64 tags in IgnoreTagPair; ignoring " + std::string(tag));
        return -1;
    }
    groupTags_.emplace_back(tag);
    groupIgnores_.push_back(0);
    return static_cast<int>(groupTags_.size() - 1);
}

void PhysicsWorld::IgnoreTagPair(std::string_view tagA, std::string_view tagB, bool ignore) {
    // Tags at indices 0 and 2 have bits 1 and 4: entry 0 gains 4 and entry 2 gains 1. Naming the
    // same tag twice makes it ignore itself, which is what SwarmWanted looks for.
    int a = GroupOf(tagA, true), b = GroupOf(tagB, true);
    if (a < 0 || b < 0) return;
    uint64_t bitA = uint64_t{1} << a, bitB = uint64_t{1} << b;
    auto set = [&](size_t i, uint64_t bit) { groupIgnores_[i] = ignore ? groupIgnores_[i] | bit : groupIgnores_[i] & ~bit; };
    set(static_cast<size_t>(a), bitB);
    set(static_cast<size_t>(b), bitA);
    // Makes the bits held in every proxy stale, so that RefreshGroup looks them up again.
    ++groupVersion_;
}

void PhysicsWorld::RefreshGroup(PhysicsProxy& p, const GameObject& o, uint64_t& tagStamp, uint64_t& version) {
    if (version == groupVersion_ && tagStamp == o.tagChanges()) return;
    version = groupVersion_;
    tagStamp = o.tagChanges();
    // Looks up without creating, so that tags nobody listed do not use up bits.
    int g = groupTags_.empty() ? -1 : GroupOf(o.tag(), false);
    p.groupBit = g < 0 ? 0 : uint64_t{1} << g;
    p.ignores = g < 0 ? 0 : groupIgnores_[static_cast<size_t>(g)];
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::RefreshShape(Collider& c, Vec3 halfExtents) {
    ColliderState& s = *c.state_;
    std::unique_ptr<btConvexShape> shape(c.NewShape(halfExtents));
    s.halfExtents = halfExtents;
    if (s.object) {
        // The object gets the new shape before the old one is freed by the assignment below.
        s.object->setCollisionShape(shape.get());
        // Cached pair algorithms know the old shape.
        if (auto* proxy = s.object->getBroadphaseHandle())
            bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &bt_->dispatcher);
        s.shape = std::move(shape);
    } else if (s.body) {
        BodyState& bs = *s.body->state_;
        // The compound still points at the old shape, so it is kept until Rebuild has replaced the
        // compound.
        bs.retired.push_back(std::move(s.shape));
        s.shape = std::move(shape);
        bs.compoundDirty = true;
    } else {
        s.shape = std::move(shape);
    }
}

void PhysicsWorld::PushColliders(std::vector<Sweep>& sweeps) {
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        if (!s.object && !s.swarm) continue;  // groups refreshed by FindResidents
        if (SwarmWanted(s) != s.swarm) {  // its tag, or what the tag ignores, changed
            RigidBody* body = s.body;
            // Attach picks between swarm and Bullet object from the refreshed bits. It also clears
            // hasPrevious, so this step brings no sweep.
            Detach(*c);
            Attach(*c, body);
        }
        Vec3 h = c->ScaledHalfExtents();
        if (!(h == s.halfExtents)) RefreshShape(*c, h);
        const Transform& t = *c->transform();
        uint64_t stamp = t.changeStamp();
        if (s.hasPrevious && stamp == s.stamp && c->center == s.stampCenter) {
            // Nothing moved it since the last step: the pose given then is the pose now.
            s.swept = false;
            s.from = s.previous;
            if (s.object && !s.trigger) {
                // Surface fields do not touch the transform's stamp, so they are copied even when
                // nothing moved.
                s.object->setFriction(c->friction);
                s.object->setRestitution(c->bounciness);
            }
            continue;
        }
        s.stamp = stamp;
        s.stampCenter = c->center;
        btTransform pose;
        if (!t.parent()) {  // WorldPose, keeping the matrix
            // For a root object local and world pose are the same, and the matrix is rebuilt only
            // when the rotation changes.
            Quat q = t.localRotation();
            if (!s.hasBasis || !(q == s.basisRotation)) {
                s.basis.setRotation(ToBt(q));
                s.basisRotation = q;
                s.hasBasis = true;
            }
            pose = btTransform(s.basis, ToBt(q * Scale(t.localScale(), c->center) + t.localPosition()));
        } else {
            pose = WorldPose(*c);
        }
        float moved = (pose.getOrigin() - s.previous.getOrigin()).length();
        // Shorter moves are left to the ordinary overlap test. With a thinnest half extent of 0.1,
        // a move of 0.05 is not swept, 0.5 is, and 12 counts as a teleport. Without a previous
        // pose the distance means nothing, hence the first condition.
        s.swept = s.hasPrevious && moved > MinOf(h) && moved <= kMaxSweep;
        s.from = s.previous;
        s.previous = pose;
        s.hasPrevious = true;
        if (s.swarm) {  // tested after the step, by SwarmPass
            s.pose = pose;
            continue;
        }
        s.object->setWorldTransform(pose);
        if (!s.trigger) {
            s.object->setFriction(c->friction);
            s.object->setRestitution(c->bounciness);
        }
        if (s.swept) sweeps.push_back({c, s.from, pose, s.object.get(), &s.proxy});
    }
}

void PhysicsWorld::PushBodies(std::vector<Sweep>& sweeps, float dt) {
    for (RigidBody* b : bodies_) {
        BodyState& s = *b->state_;
        const Transform& t = *b->transform();
        // Sizes are checked first, because RefreshShape can mark the compound dirty, which the
        // test below must see.
        for (Collider* c : s.solids) {
            Vec3 h = c->ScaledHalfExtents();
            if (!(h == c->state_->halfExtents)) RefreshShape(*c, h);
        }
        if (s.compoundDirty || !s.body) {
            Rebuild(*b);
        } else {
            bool moved = false;
            for (Collider* c : s.solids) {
                ColliderState& cs = *c->state_;
                btTransform local = LocalPose(*c, t);
                if (!(local == cs.local)) {
                    cs.local = local;
                    // Passing false puts off the bounding box, which is then recomputed once for
                    // all moved children.
                    s.compound->updateChildTransform(cs.child, local, false);
                    moved = true;
                }
            }
            if (moved) s.compound->recalculateLocalAabb();
        }
        ApplySettings(*b, dt);
        btRigidBody& rb = *s.body;
        if (s.kinematic) {
            // Bullet derives the kinematic velocity from the last pose to this one.
            rb.setWorldTransform(ToBt(t.position(), t.rotation()));
        } else if (!s.written || !(t.localPosition() == s.writtenPosition) ||
                   !(t.localRotation() == s.writtenRotation)) {
            // A script moved the body: teleport it.
            btTransform pose = ToBt(t.position(), t.rotation());
            // Writing both transforms leaves Bullet no leftover travel between the old place and
            // the new.
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            // The jump is not a flight, so neither the body nor the triggers following it may be
            // swept across it.
            s.hasPrevious = false;
            for (Collider* c : s.followers) c->state_->hasPrevious = false;
        }
        if (!s.kinematic) {
            // Queued forces go in after ApplySettings, so they act with the current mass, and last
            // for this one step.
            if (!(b->queuedForce_ == Vec3{})) rb.applyCentralForce(ToBt(b->queuedForce_));
            if (!(b->queuedTorque_ == Vec3{})) rb.applyTorque(ToBt(b->queuedTorque_));
            if (!(b->queuedAngularAccel_ == Vec3{}))
                rb.setAngularVelocity(rb.getAngularVelocity() +
                                      ToBt(b->queuedAngularAccel_ * dt) * rb.getAngularFactor());
        }
        // Cleared for kinematic bodies too, so nothing saved up acts when one turns dynamic.
        b->queuedForce_ = b->queuedTorque_ = b->queuedAngularAccel_ = Vec3{};

        const btTransform& now = rb.getWorldTransform();
        // For a dynamic body this is the path of the step just ended, as its pose now is the one
        // ReadBack wrote. At 50 units a second and dt 0.02 it is 1 unit, well over a half extent
        // of 0.1.
        float moved = (now.getOrigin() - s.previous.getOrigin()).length();
        // A body outside Bullet meets nothing a sweep through Bullet's world could find.
        if (s.inWorld && s.hasPrevious && !s.solids.empty() && moved > s.minHalfExtent && moved <= kMaxSweep) {
            for (Collider* c : s.solids) {
                ColliderState& cs = *c->state_;
                // Each child is swept on its own, its world pose at either end being the body's
                // pose times its local one.
                sweeps.push_back({c, s.previous * cs.local, now * cs.local, &rb, &s.proxy});
            }
        }
        s.previous = now;
        s.hasPrevious = true;
    }
}

// A collider's own proxy names it directly; for a compound the child index selects the solid. An
// index out of range, such as -1, gives null, which AddPair drops.
Collider* PhysicsWorld::Resolve(const PhysicsProxy& p, int child) const {
    if (p.collider) return p.collider;
    if (!p.body || !p.body->state_) return nullptr;
    const auto& solids = p.body->state_->solids;
    return child >= 0 && static_cast<size_t>(child) < solids.size() ? solids[static_cast<size_t>(child)]
                                                                     : nullptr;
}

void PhysicsWorld::AddPair(Collider* a, Collider* b) {
    if (!a || !b || a == b) return;
    // The lower order number comes first, so a pair has the same key whichever side found it.
    // Repeats are welcome; FinishTouching removes them.
    if (a->order_ > b->order_) std::swap(a, b);
    current_.push_back({a->order_, b->order_, a, b, a->GetHandle(), b->GetHandle()});
}

void PhysicsWorld::RunSweeps(std::vector<Sweep>& sweeps) {
    sweepsLastStep_ = static_cast<int>(sweeps.size());
    if (sweeps.empty()) return;
    bt_->world.updateAabbs();  // the sweeps cull against the current boxes
    // Candidates by tag group: a sweep looks only at the groups it may pair with, so a stream
    // of bullets that ignore each other does not walk its own crowd in the broadphase tree.
    // With too many candidates left the broadphase tree is the better filter.
    for (SweepGroup& g : sweepGroups_) g.objects.clear();
    const btCollisionObjectArray& all = bt_->world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        auto* p = static_cast<const PhysicsProxy*>(all[i]->getUserPointer());
        if (!p || !all[i]->getBroadphaseHandle()) continue;
        // Objects with unlisted tags share the group with bit 0, which no ignore mask can exclude.
        auto g = std::find_if(sweepGroups_.begin(), sweepGroups_.end(),
                              [&](const SweepGroup& x) { return x.bit == p->groupBit; });
        if (g == sweepGroups_.end()) g = sweepGroups_.insert(sweepGroups_.end(), SweepGroup{p->groupBit, {}});
        g->objects.push_back(all[i]);
    }
    constexpr size_t kMaxListed = 128;
    for (const Sweep& sw : sweeps) {
        ColliderState& s = *sw.collider->state_;
        SweepCollector hits(*sw.proxy, sw.object, s.trigger);
        size_t listed = 0;
        // With 300 bullets in a group the sweep ignores and 40 blocks in another, 40 are listed
        // and tested one by one.
        for (const SweepGroup& g : sweepGroups_)
            if (!(g.bit & sw.proxy->ignores)) listed += g.objects.size();
        if (listed > kMaxListed) {
            bt_->world.convexSweepTest(s.shape.get(), sw.from, sw.to, hits);
        } else {
            btVector3 lo, hi;
            if (sw.from.getBasis() == sw.to.getBasis()) {  // a pure move: the two ends' boxes
                btVector3 lo2, hi2;
                s.shape->getAabb(sw.from, lo, hi);
                s.shape->getAabb(sw.to, lo2, hi2);
                lo.setMin(lo2);
                hi.setMax(hi2);
            } else {
                btVector3 linear, angular;
                // When the shape also turns, the boxes at the two ends might miss the swing
                // between them, so the box is taken over the whole motion, treated as one unit of
                // time.
                btTransformUtil::calculateVelocity(sw.from, sw.to, 1, linear, angular);
                s.shape->calculateTemporalAabb(sw.from, linear, angular, 1, lo, hi);
            }
            for (const SweepGroup& g : sweepGroups_) {
                if (g.bit & sw.proxy->ignores) continue;
                for (btCollisionObject* o : g.objects) {
                    const btBroadphaseProxy* bp = o->getBroadphaseHandle();
                    if (!TestAabbAgainstAabb2(lo, hi, bp->m_aabbMin, bp->m_aabbMax)) continue;
                    // The tree walk asks the collector this by itself; the direct path has to do
                    // it here, before the costly cast.
                    if (!hits.needsCollision(const_cast<btBroadphaseProxy*>(bp))) continue;
                    btCollisionWorld::objectQuerySingle(s.shape.get(), sw.from, sw.to, o, o->getCollisionShape(),
                                                        o->getWorldTransform(), hits, 0);
                }
            }
        }
        for (const auto& h : hits.hits) {
            auto* p = static_cast<const PhysicsProxy*>(h.object->getUserPointer());
            if (p) AddPair(sw.collider, Resolve(*p, h.child));
        }
    }
}

void PhysicsWorld::ReadBack() {
    for (RigidBody* b : bodies_) {
        BodyState& s = *b->state_;
        // A kinematic body's transform drives Bullet, so it is not written back.
        if (!s.stepped() || s.kinematic) continue;
        const btTransform& pose = s.body->getWorldTransform();
        Transform& t = *b->transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        // Read back from the transform, not taken from Bullet, so that PushBodies compares exactly
        // what is stored and rounding does not look like a script's move.
        s.writtenPosition = t.localPosition();
        s.writtenRotation = t.localRotation();
        s.written = true;
    }
}

void PhysicsWorld::CollectManifolds() {
    btDispatcher& d = bt_->dispatcher;
    int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        auto* p0 = static_cast<const PhysicsProxy*>(m->getBody0()->getUserPointer());
        auto* p1 = static_cast<const PhysicsProxy*>(m->getBody1()->getUserPointer());
        // Only pairs with a trigger are reported. PairWanted is asked again because a pair in
        // Bullet's cache can outlast a change to the ignore table.
        if (!p0 || !p1 || !(p0->trigger || p1->trigger) || !PairWanted(*p0, *p1)) continue;
        // Manifolds outlive the touch by a little: only a point at or below zero counts. A
        // compound keeps one manifold per child pair, so one point names the pair.
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0) continue;
            AddPair(Resolve(*p0, pt.m_index0), Resolve(*p1, pt.m_index1));
            break;
        }
    }
}

void PhysicsWorld::FinishTouching() {
    // The set operations below need both lists sorted. touching_ is, being the last step's
    // current_, and Remove erases from it without changing the order.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    entries_.clear();
    // With 1-2 and 3-4 touching before and 3-4 and 5-6 now, 5-6 is an entry and 3-4 a stay. The
    // lost pair 1-2 just drops out, without a report.
    std::set_difference(current_.begin(), current_.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entries_));
    stays_.clear();
    if (engine_.HasTriggerStayScripts())
        std::set_intersection(current_.begin(), current_.end(), touching_.begin(), touching_.end(),
                              std::back_inserter(stays_));
    touching_.swap(current_);
    current_.clear();
}

bool PhysicsWorld::Alive(Collider* c, Handle h) const {
    // The handle is tested first, so the pointer is followed only while it still names a living
    // object.
    return engine_.world().objects().Get(h) == c && c->world_ == this && c->state_ && c->state_->attached;
}

void PhysicsWorld::DeliverTo(Engine& engine, Collider& self, Collider& other, bool stay) {
    GameObject* o = self.gameObject();
    RigidBody* body = self.state_->body;
    Handle bodyHandle = body ? body->GetHandle() : Handle{};
    Handle otherHandle = other.GetHandle();
    auto deliver = [&](GameObject& g) {
        if (stay) engine.DeliverTriggerStay(g, other);
        else engine.DeliverTriggerEntry(g, other);
    };
    deliver(*o);
    // As in most engines, the body's object hears about its child colliders too.
    if (body && body->gameObject() != o && engine.world().objects().Get(bodyHandle) == body &&
        Alive(&other, otherHandle))
        deliver(*body->gameObject());
}

void PhysicsWorld::Deliver(Engine& engine) {
    // Entries first, then the pairs that were already touching, each list in pair order.
    for (std::vector<ContactPair>* list : {&entries_, &stays_}) {
        const bool stay = list == &stays_;
        for (size_t i = 0; i < list->size(); ++i) {
            // Copied, since a script may do anything during the delivery, and the handles must
            // still be there for the second check.
            ContactPair e = (*list)[i];
            if (!Alive(e.colliderA, e.handleA) || !Alive(e.colliderB, e.handleB)) continue;
            DeliverTo(engine, *e.colliderA, *e.colliderB, stay);
            // The first side's scripts may have removed either collider, so both are checked again
            // before the other side hears of it.
            if (!Alive(e.colliderA, e.handleA) || !Alive(e.colliderB, e.handleB)) continue;
            DeliverTo(engine, *e.colliderB, *e.colliderA, stay);
        }
        list->clear();
    }
}

float PhysicsWorld::RaycastSolid(Vec3 from, Vec3 direction, float maxDistance, const RigidBody* ignore) {
    struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const RigidBody* ignore = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* p = static_cast<const PhysicsProxy*>(co->getUserPointer());
            // The ray passes through triggers and through every collider of the ignored body.
            return p && !p->trigger && !(ignore && p->body == ignore);
        }
    };
    btVector3 a = ToBt(from), b = ToBt(from + direction * maxDistance);
    SolidRay ray(a, b);
    ray.ignore = ignore;
    bt_->world.rayTest(a, b, ray);
    btTransform rayFrom(btMatrix3x3::getIdentity(), a), rayTo(btMatrix3x3::getIdentity(), b);
    for (RigidBody* body : bodies_) {  // bodies outside Bullet are solid too
        BodyState& s = *body->state_;
        // Testing a single object does not ask needsCollision, so the ignored body is skipped
        // here. Triggers need no check, as the compound holds only solids.
        if (!s.free || body == ignore || s.solids.empty()) continue;
        // Uses the same callback, so a hit here counts only if it is nearer than the one found in
        // Bullet's world.
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, s.body.get(), s.compound.get(), s.body->getWorldTransform(), ray);
    }
    // The fraction is a distance only if direction has unit length: 0.25 of a reach of 2 is 0.5.
    // With no hit the result is -1.
    return ray.hasHit() ? ray.m_closestHitFraction * maxDistance : -1.0f;
}

void PhysicsWorld::UpdateWheels() {
    for (WheelCollider* w : wheels_) {
        const Transform& t = *w->transform();
        RigidBody* body = nullptr;
        for (const Transform* p = &t; p && !body; p = p->parent()) body = p->gameObject()->GetComponent<RigidBody>();
        float reach = w->suspensionDistance + w->scaledRadius();
        // The ray starts at the wheel's centre and leaves out the wheel's own body, which it would
        // otherwise hit first.
        w->Advance(RaycastSolid(t.TransformPoint(w->center), -t.up(), reach, body));
    }
}

void PhysicsWorld::OnFixedStep(Engine& engine, float dt) {
    // Comes first, so that the passes below find every registered collider attached. FindResidents
    // must follow at once, because PushBodies and PushColliders decide by its bits who stays out
    // of Bullet.
    ResolveAttachments();
    FindResidents();
    std::vector<Sweep>& sweeps = sweeps_;
    sweeps.clear();
    PushBodies(sweeps, dt);      // kinematic poses, teleports, settings, queued forces
    PushColliders(sweeps);       // static and script-moved colliders, triggers following bodies
    RunSweeps(sweeps);           // fast movers: what they passed through counts as touched
    bt_->world.stepSimulation(dt, 0);  // exactly one step of dt
    StepFreeBodies(dt);
    // Must come before the wheels and the swarm pass, which work from the transforms and poses
    // after the step.
    ReadBack();
    UpdateWheels();
    CollectManifolds();
    SwarmPass();  // swarm triggers against what they may meet, at the poses after the step
    FinishTouching();
    // Comes last, when no pass is still walking the lists. Colliders that scripts add now wait in
    // pending_ for the next step.
    Deliver(engine);
}

}  // namespace gc
