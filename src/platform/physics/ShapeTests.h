#pragma once
// Exact overlap and swept tests between the colliders' shapes (spheres and oriented boxes),
// for the triggers the world tests itself instead of through Bullet's broadphase.
#include "platform/physics/BulletMath.h"

namespace gc {

struct ShapeAt {
    bool sphere = false;
    btVector3 half{0, 0, 0};  // box half extents; a sphere's radius in x
    btTransform pose = btTransform::getIdentity();
    const btConvexShape* shape = nullptr;  // the same shape in Bullet's terms, for general casts

    // World box around the shape at `at`.
    void Bounds(const btTransform& at, btVector3& lo, btVector3& hi) const;
};

// Touching: closer than or exactly at zero distance, as Bullet's contact points count.
bool Overlaps(const ShapeAt& a, const ShapeAt& b);

// `a` moved from `from` to a.pose while b stood at b.pose: does its path meet b?
bool SweptOverlaps(const ShapeAt& a, const btTransform& from, const ShapeAt& b);

}  // namespace gc
