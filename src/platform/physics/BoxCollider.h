#pragma once
// A box of `size` (scaled by the object's lossy scale) around `center`.
#include "platform/physics/Collider.h"

namespace gc {

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 size = Vec3::One();

    void Fields(FieldVisitor& v) override;
    Vec3 ScaledHalfExtents() const override;
    btConvexShape* NewShape(Vec3 halfExtents) const override;
};

}  // namespace gc
