#pragma once
// A registered collider's Bullet side (owned by the collider, managed by the world).
#include <memory>
#include <string>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsProxy.h"

namespace gc {

struct ColliderState {
    std::unique_ptr<btConvexShape> shape;
    // Its own object when it does not sit in a body's compound: static, script-moved, or a
    // trigger following its body.
    std::unique_ptr<btCollisionObject> object;
    PhysicsProxy proxy;
    RigidBody* body = nullptr;  // attached body
    int child = -1;             // index in the body's compound
    bool attached = false;      // placed in the Bullet world (own object or compound child)
    bool trigger = false;       // the flag it was attached with
    Vec3 halfExtents;           // the size the shape was built with
    btTransform local = btTransform::getIdentity();  // pose in the body's frame (compound child)
    btTransform previous = btTransform::getIdentity();  // world pose at the previous step
    bool hasPrevious = false;
    // Its transform's change stamp and `center` when `previous` was taken.
    uint64_t stamp = 0;
    Vec3 stampCenter;
    // A swarm trigger (no body, its tag ignores itself) stays out of Bullet; the world tests
    // it itself after the step. Its pose now, and the path it took in this step when `swept`.
    bool swarm = false;
    bool swept = false;
    btTransform pose = btTransform::getIdentity();
    btTransform from = btTransform::getIdentity();
    // The rotation of a root object as last turned into a matrix (most movers only translate).
    Quat basisRotation;
    btMatrix3x3 basis = btMatrix3x3::getIdentity();
    bool hasBasis = false;
    uint64_t tagStamp = 0;           // its object's tagChanges() when its bits were looked up
    uint64_t groupVersion = ~uint64_t{0};
};

}  // namespace gc
