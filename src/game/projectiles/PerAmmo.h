#pragma once
// The parameters of an explosive shot. Nothing applies them yet: the script only registers
// itself, and a "pixel" entering its trigger changes nothing.
#include "platform/core/Engine.h"

namespace game {

class PerAmmo : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "PerAmmo";

    static inline gc::Instance<PerAmmo> instance;

    float radius = 0;
    float radiusLast = 0;
    float power = 10;
    float lift = 30;
    float speed = 10;
    bool explode = false;

    void Fields(gc::FieldVisitor& v) override {
        v("radius", radius);
        v("radiusLast", radiusLast);
        v("power", power);
        v("lift", lift);
        v("speed", speed);
        v("explode", explode);
    }
    void OnCreate() override { instance = this; }
    void OnTriggerEntry(gc::Collider& other) override;
};

}  // namespace game
