#pragma once
// A reduced bullet: movement only, with a constant drift towards -x. Nothing fires it yet.
#include "platform/core/Engine.h"

namespace game {

class BulletControllerv2 : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "BulletControllerv2";
    static constexpr float kDrift = 14.0f;

    float speed = 0;
    static inline gc::Instance<BulletControllerv2> instance;
    gc::Vec3 _movement;

    void Fire(gc::Vec3 direction) { _movement = direction * speed + gc::Vec3{-1, 0, 0} * kDrift; }

    void Fields(gc::FieldVisitor& v) override { v("speed", speed); }
    void OnCreate() override { instance = this; }
    void OnPhysicsStep() override;
};

}  // namespace game
