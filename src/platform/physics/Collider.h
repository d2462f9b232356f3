#pragma once
// The base of the shapes. A collider on an object with a RigidBody (on itself or an ancestor,
// with no other body in between) moves with that body; without one it is a static or
// script-moved collider whose transform is pushed into the physics world every step.
// A trigger never collides; it reports entries (OnTriggerEntry), and stays while the pair still
// touches (OnTriggerStay), to the scripts on both objects.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btConvexShape;

namespace gc {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center;              // in the object's local space
    float bounciness = 0;     // solid colliders only
    float friction = 0.6f;

    // The body this collider moves with, or null for a static / script-moved collider.
    RigidBody* attachedRigidbody() const;
    // The shape's centre in world space.
    Vec3 worldCenter() const;
    // Creation order, used to deliver entries in a stable order (0 until first registered).
    uint64_t order() const { return order_; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

    // Shape interface for the world: the scaled half extents (a sphere gives r, r, r) and a
    // new Bullet shape of that size.
    virtual Vec3 ScaledHalfExtents() const = 0;
    virtual btConvexShape* NewShape(Vec3 halfExtents) const = 0;

protected:
    void CommonFields(FieldVisitor& v);  // isTrigger, center
    void SurfaceFields(FieldVisitor& v); // bounciness, friction

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<ColliderState> state_;
    uint64_t order_ = 0;
};

}  // namespace gc
