#pragma once
// Collects every object a swept shape passes through that could make a trigger pair with it
// (not only the closest), for colliders moving further in one step than their own size.
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsProxy.h"

namespace gc {

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    struct Hit {
        const btCollisionObject* object;
        int child;  // compound child index, or -1
    };

    SweepCollector(const PhysicsProxy& self, const btCollisionObject* selfObject, bool selfTrigger)
        : self_(self), selfObject_(selfObject), selfTrigger_(selfTrigger) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == selfObject_) return false;
        auto* p = static_cast<const PhysicsProxy*>(other->getUserPointer());
        if (!p || !PairWanted(self_, *p)) return false;
        return selfTrigger_ || p->trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_hitCollisionObject, child});
        return m_closestHitFraction;  // keep looking: every crossing counts
    }

    std::vector<Hit> hits;

private:
    const PhysicsProxy& self_;
    const btCollisionObject* selfObject_;
    bool selfTrigger_;
};

}  // namespace gc
