/*
 * Ties a collider's life to the physics world: activation registers it, while deactivation,
 * destruction and the destructor each take it out if world_ is still set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace gc {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    // An attached collider answers from its state; otherwise the search starts at its own object
    // and goes up, so the nearest body wins.
    if (state_ && state_->attached) return state_->body;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<RigidBody>()) return b;
    return nullptr;
}

Vec3 Collider::worldCenter() const { return transform()->TransformPoint(center); }

void Collider::OnActivated() {
    if (auto* w = PhysicsWorld::Find()) w->Add(*this);
}

void Collider::OnDeactivated() {
    if (world_) world_->Remove(*this);
}

void Collider::OnDestroyed() {
    if (world_) world_->Remove(*this);
}

void Collider::CommonFields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
}

void Collider::SurfaceFields(FieldVisitor& v) {
    v("bounciness", bounciness);
    v("friction", friction);
}

}  // namespace gc
