#pragma once
// The shot spawner: clones a bullet template at a fire point and sets its velocity.
#include "platform/core/Engine.h"

namespace game {

class ShotController : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "ShotController";

    gc::Ref<gc::GameObject> bulletTemplates;   // cloned by Shoot
    gc::Ref<gc::GameObject> bulletTemplates1;  // cloned by Shoot1
    static inline gc::Instance<ShotController> instance;  // declared only; nothing sets it

    void Fields(gc::FieldVisitor& v) override {
        v.Asset("bulletTemplates", bulletTemplates);
        v.Asset("bulletTemplates1", bulletTemplates1);
        v("delay", delay);
    }

    // Both in world space; the bullet flies at direction x its own speed.
    void Shoot(gc::Vec3 direction, gc::Vec3 position) { ShootFrom(*bulletTemplates, direction, position); }
    void Shoot1(gc::Vec3 direction, gc::Vec3 position) { ShootFrom(*bulletTemplates1, direction, position); }
    float Delay() const { return delay; }

private:
    static void ShootFrom(const gc::GameObject& tmpl, gc::Vec3 direction, gc::Vec3 position);
    float delay = 0;
};

}  // namespace game
