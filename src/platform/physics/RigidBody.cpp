/*
 * Keeps a body's velocities, pending forces and frozen axes in agreement between this component
 * and the Bullet body that may stand behind it. Velocity reads come from the Bullet body while
 * there is one and from the stored copies otherwise; velocity writes go to both. Lasting forces
 * and torques add up in queues for the next step, while impulses act on the velocity at once.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/physics/BodyState.h"
#include "platform/physics/PhysicsWorld.h"

namespace gc {

namespace {
Vec3 MaskLinear(Vec3 v, int bits) {
    if (bits & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (bits & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (bits & RigidbodyConstraints::FreezePositionZ) v.z = 0;
    return v;
}
Vec3 MaskAngular(Vec3 v, int bits) {
    if (bits & RigidbodyConstraints::FreezeRotationX) v.x = 0;
    if (bits & RigidbodyConstraints::FreezeRotationY) v.y = 0;
    if (bits & RigidbodyConstraints::FreezeRotationZ) v.z = 0;
    return v;
}
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (world_) world_->Remove(*this);
}

void RigidBody::Fields(FieldVisitor& v) {
    v("mass", mass);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v.Enum("constraints", constraints, RigidbodyConstraints::Names());
}

Vec3 RigidBody::velocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
    return velocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
    // Masks with the public field, so a bit set there directly already counts here, before the
    // next step applies it.
    velocity_ = MaskLinear(v, constraints);
    if (state_ && state_->body) state_->body->setLinearVelocity(ToBt(velocity_));
}

Vec3 RigidBody::angularVelocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = MaskAngular(w, constraints);
    if (state_ && state_->body) state_->body->setAngularVelocity(ToBt(angularVelocity_));
}

void RigidBody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps the division finite at zero mass. With mass 2, acceleration 3 queues force
    // 6, and impulse 6 adds 3 to the velocity.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: queuedForce_ += f; break;
        case ForceMode::Acceleration: queuedForce_ += f * m; break;
        case ForceMode::Impulse: SetVelocity(velocity() + f / m); break;
        case ForceMode::VelocityChange: SetVelocity(velocity() + f); break;
    }
}

void RigidBody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: queuedTorque_ += t; break;
        // Queued apart from torque, since converting it would take the inertia, not just the mass.
        case ForceMode::Acceleration: queuedAngularAccel_ += t; break;
        case ForceMode::Impulse:
            if (state_ && state_->body) {
                state_->body->applyTorqueImpulse(ToBt(t));  // through the inverse inertia
                // Bullet worked out the change, so the stored copy has to be read back.
                angularVelocity_ = FromBt(state_->body->getAngularVelocity());
            } else {
                // No inertia is at hand without a Bullet body, so mass takes its place: torque 4
                // on mass 2 adds 2 radians per second.
                SetAngularVelocity(angularVelocity() + t / std::max(mass, 1e-4f));
            }
            break;
        case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + t); break;
    }
}

void RigidBody::SetConstraints(int bits) {
    constraints = bits;
    velocity_ = MaskLinear(velocity_, bits);
    angularVelocity_ = MaskAngular(angularVelocity_, bits);
    if (state_ && state_->body) {
        ApplyConstraints(*state_->body, bits);
        state_->constraints = bits;
    }
}

void RigidBody::ApplyConstraints(btRigidBody& body, int bits) {
    // Gives 0 for a frozen axis and 1 for a free one; FreezePositionY alone makes linear (1, 0,
    // 1).
    auto keep = [&](int bit) { return (bits & bit) ? btScalar(0) : btScalar(1); };
    btVector3 linear(keep(RigidbodyConstraints::FreezePositionX), keep(RigidbodyConstraints::FreezePositionY),
                     keep(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                      keep(RigidbodyConstraints::FreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors scale only what later forces and impulses add, so motion already present on a
    // frozen axis must be multiplied away here.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
}

void RigidBody::OnActivated() {
    if (auto* w = PhysicsWorld::Find()) w->Add(*this);
}

void RigidBody::OnDeactivated() {
    // Leaves through the world it joined, without asking Find() again.
    if (world_) world_->Remove(*this);
}

void RigidBody::OnDestroyed() {
    if (world_) world_->Remove(*this);
}

}  // namespace gc
