#pragma once
// The Bullet objects behind a PhysicsWorld, built in dependency order.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsDispatcher.h"

namespace gc {

// Bullet's default pools hold 4096 contact manifolds and pair algorithms, 3.6 MB written up front;
// a lane has a few hundred pairs at most, and past the pools Bullet falls back to the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct BulletWorld {
    btDefaultCollisionConfiguration config{PoolSizes()};
    PhysicsDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Sphere against box in closed form: the default goes through GJK and, once they overlap,
    // EPA, which made every bullet touching a block the dearest pair of the step.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;

    BulletWorld() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Pairs are found once per step over the whole tree instead of at every moved box.
        broadphase.m_deferedcollide = true;
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    }
};

}  // namespace gc
