#pragma once
// Sets the main camera's background gradient while its object is active: a backdrop object can
// bring its own sky.
#include "platform/core/Component.h"
#include "platform/scene/Camera.h"

namespace gc {

class SkyTint : public Component {
public:
    static constexpr const char* kTypeName = "SkyTint";
    Color top = Color::Hex(0x5aa9f0);
    Color bottom = Color::Hex(0xd6efff);
    void Fields(FieldVisitor& v) override {
        v("top", top);
        v("bottom", bottom);
    }
    void OnActivated() override {
        if (Camera* c = Camera::main()) {
            c->backgroundTop = top;
            c->backgroundBottom = bottom;
        }
    }
};

}  // namespace gc
