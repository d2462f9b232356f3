#pragma once
// Ends its object a fixed time after it first becomes active, or as soon as its world position
// leaves `areaMin`..`areaMax` (an area with no extent checks nothing). For things that nothing
// else ends, such as a bullet's released side pieces: they stay bounded whatever the player does.
#include "platform/core/Engine.h"

namespace gc {

class Lifetime : public Behaviour {
public:
    static constexpr const char* kTypeName = "Lifetime";
    float seconds = 0;  // 0 or less: no time limit
    Vec3 areaMin, areaMax;

    void Fields(FieldVisitor& v) override {
        v("seconds", seconds);
        v("areaMin", areaMin);
        v("areaMax", areaMax);
    }
    void OnFirstFrame() override {
        if (seconds > 0) Engine::Current().world().Destroy(gameObject(), seconds);
    }
    void OnFrame() override {
        if (areaMin.x >= areaMax.x && areaMin.y >= areaMax.y && areaMin.z >= areaMax.z) return;
        const Vec3 p = transform()->position();
        const bool inside = p.x >= areaMin.x && p.x <= areaMax.x && p.y >= areaMin.y && p.y <= areaMax.y &&
                            p.z >= areaMin.z && p.z <= areaMax.z;
        if (!inside) Engine::Current().world().Destroy(gameObject());
    }
};

}  // namespace gc
