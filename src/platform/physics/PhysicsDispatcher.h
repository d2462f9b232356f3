#pragma once
// The collision dispatcher with the world's pairing rule (Bullet's default drops pairs of two
// inactive objects, which would include static trigger against static wall).
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsProxy.h"

namespace gc {

class PhysicsDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        auto* pa = static_cast<const PhysicsProxy*>(a->getUserPointer());
        auto* pb = static_cast<const PhysicsProxy*>(b->getUserPointer());
        return pa && pb && PairWanted(*pa, *pb);
    }
};

}  // namespace gc
