#pragma once
// A bullet: a sphere trigger its script moves in the physics step. One hit uses it up; so does
// the end of its life. Either way it is destroyed at the end of the frame.
#include "StormBlock.h"
#include "StormRules.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace gc::storm {

class StormBullet : public Behaviour {
public:
    static constexpr const char* kTypeName = "StormBullet";
    float speed = kBulletSpeed;
    int lifeSteps = kBulletLifeSteps;

    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("lifeSteps", lifeSteps);
    }

    void OnPhysicsStep() override {
        if (used_) return;
        if (++steps_ >= lifeSteps) {  // its last call: it does not move again
            UseUp();
            return;
        }
        Transform& t = *transform();
        Vec3 p = t.localPosition();
        p.y += speed * Time::fixedDeltaTime();
        t.SetLocalPosition(p);
    }

    void OnTriggerEntry(Collider& other) override {
        if (used_ || !other.gameObject()->CompareTag("block")) return;
        auto* block = other.gameObject()->GetComponent<StormBlock>();
        if (!block || block->dead()) return;
        UseUp();
        block->TakeHit();
    }

private:
    void UseUp() {
        used_ = true;
        Engine::Current().world().Destroy(gameObject());
    }
    int steps_ = 0;
    bool used_ = false;
};

}  // namespace gc::storm
