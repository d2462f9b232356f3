#pragma once
// Scene-wide physics settings, applied to the physics world when the scene's object is created.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace gc {

class PhysicsSettings : public Component {
public:
    static constexpr const char* kTypeName = "PhysicsSettings";
    Vec3 gravity{0, -9.81f, 0};
    void Fields(FieldVisitor& v) override { v("gravity", gravity); }
    void OnCreate() override {
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetGravity(gravity);
    }
};

}  // namespace gc
