#pragma once
// World-space text, centred on its object's position (health numbers on blocks, gate values).
#include <string>

#include "platform/core/Component.h"

namespace gc {

class TextLabel3D : public Component {
public:
    static constexpr const char* kTypeName = "TextLabel3D";

    std::string text;  // UTF-8
    Color color = Color::White();
    float fontSize = 1;    // world units: the height of a capital letter
    bool billboard = true; // faces the camera; otherwise uses the object's rotation
    // (unrotated, it reads correctly from a camera looking along +z)

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("billboard", billboard);
    }
};

}  // namespace gc
