#pragma once
// A sphere of `radius` around `center`, scaled by the largest axis of the object's lossy scale.
#include "platform/physics/Collider.h"

namespace gc {

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    float radius = 0.5f;

    void Fields(FieldVisitor& v) override;
    Vec3 ScaledHalfExtents() const override;
    btConvexShape* NewShape(Vec3 halfExtents) const override;
};

}  // namespace gc
