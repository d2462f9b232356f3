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
    Color shadow{0, 0, 0, 0};  // drop shadow drawn under the text; alpha 0: none

    // Looks set at run time by effects (PopUpStack), on top of what the scripts set: the text
    // is drawn this far from its object, this much larger, this opaque.
    Vec3 drawOffset;
    float drawScale = 1;
    float opacity = 1;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("billboard", billboard);
        v("shadow", shadow);
    }
};

}  // namespace gc
