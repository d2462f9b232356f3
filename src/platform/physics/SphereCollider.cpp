/*
 * Derives a sphere collider's world radius from its scale and builds the Bullet shape from it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"

namespace gc {

void SphereCollider::Fields(FieldVisitor& v) {
    CommonFields(v);
    v("radius", radius);
    SurfaceFields(v);
}

Vec3 SphereCollider::ScaledHalfExtents() const {
    Vec3 s = transform()->lossyScale();
    float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; a zero radius or scale gives 1e-4.
    float r = std::max(1e-4f, std::fabs(radius) * k);
    return {r, r, r};
}

btConvexShape* SphereCollider::NewShape(Vec3 h) const { return new btSphereShape(h.x); }

}  // namespace gc
