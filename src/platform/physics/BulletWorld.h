#pragma once
// The Bullet objects behind a PhysicsWorld, built in dependency order.
#include "platform/physics/BulletMath.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsDispatcher.h"

namespace gc {

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    PhysicsDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    BulletWorld() { broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }
};

}  // namespace gc
