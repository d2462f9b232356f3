#pragma once
// One shape in the world's own trigger pass: a swarm trigger, or something it may meet (a
// body's solid collider, a collider with its own Bullet object).
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeTests.h"

namespace gc {

struct PhysicsWorld::SwarmItem {
    ShapeAt shape;
    btTransform from;  // where it was before this step, when `swept`
    Collider* collider;
    const PhysicsProxy* proxy;
    bool swept;
    bool swarm;
    bool target = true;  // others may meet it (all but swarm triggers no other swarm meets)
    int firstCell = 0, firstCell2 = 0;  // its first grid cell along the pass's two axes
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // bounds of the pose, or of the whole path when swept
};

}  // namespace gc
