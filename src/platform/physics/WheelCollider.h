#pragma once
// A wheel: it hangs `suspensionDistance` below its centre unless a solid surface is nearer
// (a ray along the object's down axis), and spins with the distance its object travels along
// its forward axis. Scripts read GetWorldPose to place a wheel mesh.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gc {

class PhysicsWorld;

class WheelCollider : public Component {
public:
    static constexpr const char* kTypeName = "WheelCollider";
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    Vec3 center;

    void Fields(FieldVisitor& v) override;

    // Position of the wheel's centre and its rotation (the object's, turned about local x).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    bool isGrounded() const { return grounded_; }
    float spinAngle() const { return angle_; }  // radians rolled so far

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;
    ~WheelCollider() override;

    // One physics step; `surface` is the distance down to the nearest solid surface (< 0: none).
    void Advance(float surface);
    float scaledRadius() const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    Vec3 pose_;
    Vec3 lastPose_;
    bool hasLast_ = false;
    bool grounded_ = false;
    float angle_ = 0;
};

}  // namespace gc
