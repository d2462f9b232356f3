#pragma once
// Broadphase filter: asks PairWanted instead of Bullet's static/dynamic groups, so pairs with
// a trigger are made even between two static or script-moved objects.
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsProxy.h"

namespace gc {

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        auto* pa = static_cast<const PhysicsProxy*>(a->getUserPointer());
        auto* pb = static_cast<const PhysicsProxy*>(b->getUserPointer());
        return pa && pb && PairWanted(*pa, *pb);
    }
};

}  // namespace gc
