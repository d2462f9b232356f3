#pragma once
// A simulated body. Its shape is the compound of the solid colliders on its object and on
// child objects without a body of their own; trigger colliders among them follow it.
// Bodies never sleep. Public fields may be changed at any time; they apply at the next step.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

class btRigidBody;

namespace gc {

class PhysicsWorld;
struct BodyState;

class RigidBody : public Component {
public:
    static constexpr const char* kTypeName = "RigidBody";
    RigidBody();
    ~RigidBody() override;

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform, pushes dynamic bodies
    float drag = 0;            // per second: v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;
    int constraints = RigidbodyConstraints::None;  // bits of RigidbodyConstraints

    void Fields(FieldVisitor& v) override;

    // World units per second; radians per second.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    // Force and Acceleration act in the next physics step (dv = F / m * fixedDeltaTime);
    // Impulse and VelocityChange change the velocity at once.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Applies at once: frozen axes stop moving (their velocity components are zeroed).
    void SetConstraints(int bits);
    // Creation order in the physics world (0 until first registered).
    uint64_t order() const { return order_; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    static void ApplyConstraints(btRigidBody& body, int bits);
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<BodyState> state_;
    // Kept while the body is outside a world, and for what was queued before it joined one.
    Vec3 velocity_, angularVelocity_;
    Vec3 queuedForce_, queuedTorque_, queuedAngularAccel_;
    uint64_t order_ = 0;
};

}  // namespace gc
