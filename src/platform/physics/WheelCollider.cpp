/*
 * Hangs a wheel under its object and turns it by the distance rolled. Each Advance takes the
 * distance to the ground and stores centre, grounded flag and angle; GetWorldPose joins these with
 * the object's current rotation.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace gc {

WheelCollider::~WheelCollider() {
    if (world_) world_->Remove(*this);
}

void WheelCollider::Fields(FieldVisitor& v) {
    v("radius", radius);
    v("suspensionDistance", suspensionDistance);
    v("center", center);
}

// The largest axis scale counts, and the small floor keeps Advance's division by the radius
// finite.
float WheelCollider::scaledRadius() const {
    Vec3 s = transform()->lossyScale();
    return std::max(1e-4f, radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}

void WheelCollider::Advance(float surface) {
    const Transform& t = *transform();
    Vec3 origin = t.TransformPoint(center);
    Vec3 down = -t.up();
    float r = scaledRadius();
    float travel = suspensionDistance;
    // With radius 0.5 and suspension 0.3, surface 0.7 gives travel 0.2, while 0.9 is out of reach
    // and the wheel hangs at 0.3.
    grounded_ = surface >= 0 && surface - r <= suspensionDistance;
    if (grounded_) travel = std::clamp(surface - r, 0.0f, suspensionDistance);
    pose_ = origin + down * travel;
    // Rolling without slipping: the angle grows by the distance along forward over the radius.
    if (hasLast_) angle_ += Dot(pose_ - lastPose_, t.forward()) / r;
    lastPose_ = pose_;
    hasLast_ = true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = *transform();
    position = hasLast_ ? pose_ : t.TransformPoint(center) - t.up() * suspensionDistance;
    rotation = t.rotation() * Quat::AngleAxis(angle_ * kRad2Deg, {1, 0, 0});
}

void WheelCollider::OnActivated() {
    // Forgetting the last pose keeps a move made while inactive from counting as rolling.
    hasLast_ = false;
    if (auto* w = PhysicsWorld::Find()) w->Add(*this);
}

void WheelCollider::OnDeactivated() {
    if (world_) world_->Remove(*this);
}

void WheelCollider::OnDestroyed() {
    if (world_) world_->Remove(*this);
}

}  // namespace gc
