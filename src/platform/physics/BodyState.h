#pragma once
// A registered rigid body's Bullet side (owned by the body, managed by the world).
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsProxy.h"

namespace gc {

struct BodyState {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    PhysicsProxy proxy;
    std::vector<Collider*> solids;     // compound children, in child order
    std::vector<Collider*> followers;  // triggers that follow the body with their own objects
    std::vector<std::unique_ptr<btConvexShape>> retired;  // still in the compound until rebuilt
    bool compoundDirty = true;
    bool inWorld = false;  // in Bullet's world
    // Stepped by the world itself, outside Bullet: a dynamic body that can meet nothing in
    // Bullet's world (PhysicsWorld::StepFreeBodies). Exactly one of the two while registered.
    bool free = false;
    bool stepped() const { return inWorld || free; }

    // Settings as last given to Bullet, to notice changed fields.
    float mass = -1;
    bool kinematic = false;
    bool useGravity = true;
    Vec3 gravity;
    float drag = -1, angularDrag = -1, dampingStep = -1;
    int constraints = -1;
    float bounciness = -1, friction = -1;
    float minHalfExtent = 0;

    // The transform as the world last wrote it; anything else means a script moved the body.
    Vec3 writtenPosition;
    Quat writtenRotation;
    bool written = false;

    btTransform previous = btTransform::getIdentity();  // pose at the previous step's start
    bool hasPrevious = false;
    uint64_t tagStamp = 0;           // its object's tagChanges() when its bits were looked up
    uint64_t groupVersion = ~uint64_t{0};
};

}  // namespace gc
