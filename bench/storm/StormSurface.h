#pragma once
// The ground and the walls: triggers that bounce a block up (the ground) or push it back into
// the lane (a wall) when the block starts touching them.
#include "StormBlock.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace gc::storm {

class StormSurface : public Behaviour {
public:
    static constexpr const char* kTypeName = "StormSurface";
    bool bounce = false;
    float bounceSpeed = 0;  // the upward speed a bounce sets
    float push = 0;         // velocity change along x

    void Fields(FieldVisitor& v) override {
        v("bounce", bounce);
        v("bounceSpeed", bounceSpeed);
        v("push", push);
    }

    void OnTriggerEntry(Collider& other) override {
        if (!other.gameObject()->CompareTag("block")) return;
        auto* block = other.gameObject()->GetComponent<StormBlock>();
        RigidBody* b = other.attachedRigidbody();
        if (!block || block->dead() || !b) return;
        if (bounce) {
            Vec3 v = b->velocity();
            b->SetVelocity({v.x, bounceSpeed, v.z});
        }
        if (push != 0) b->AddForce({push, 0, 0}, ForceMode::VelocityChange);
    }
};

}  // namespace gc::storm
