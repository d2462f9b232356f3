#pragma once
// Turns its object steadily about its own axes (coins, pick-ups): a look, not physics, so put it
// on a visual child rather than on an object with a rigid body.
#include "platform/core/Engine.h"

namespace gc {

class Spinner : public Behaviour {
public:
    static constexpr const char* kTypeName = "Spinner";
    Vec3 degreesPerSecond{0, 180, 0};
    void Fields(FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }
    void OnFrame() override { transform()->Rotate(degreesPerSecond * Time::deltaTime()); }
};

}  // namespace gc
