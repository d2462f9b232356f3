#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"

namespace gc {

namespace {
constexpr float kMinHalfExtent = 1e-4f;
constexpr float kMaxMargin = 0.04f;  // Bullet's default; thin boxes get a thinner one
}  // namespace

void BoxCollider::Fields(FieldVisitor& v) {
    CommonFields(v);
    v("size", size);
    SurfaceFields(v);
}

Vec3 BoxCollider::ScaledHalfExtents() const {
    Vec3 s = transform()->lossyScale();
    auto half = [](float a, float b) { return std::max(kMinHalfExtent, std::fabs(a * b) * 0.5f); };
    return {half(size.x, s.x), half(size.y, s.y), half(size.z, s.z)};
}

btConvexShape* BoxCollider::NewShape(Vec3 h) const {
    auto* box = new btBoxShape(ToBt(h));
    // The margin lies inside the box's extent, so it must stay smaller than the half extents.
    box->setMargin(std::min(kMaxMargin, 0.25f * std::min({h.x, h.y, h.z})));
    return box;
}

}  // namespace gc
