#pragma once
// A text label laid out in its element's rect: aligned horizontally, centred vertically.
#include <string>

#include "platform/core/Component.h"

namespace gc {

enum class TextAlignment { Left, Center, Right };

class UiText : public Component {
public:
    static constexpr const char* kTypeName = "UiText";

    std::string text;  // UTF-8
    Color color = Color::White();
    float fontSize = 36;  // canvas units (the em size); window pixels = fontSize * canvas scale
    TextAlignment alignment = TextAlignment::Center;
    bool shadow = false;
    // Labels usually sit on buttons and panels: they let presses through unless asked not to.
    bool raycastTarget = false;

    void Fields(FieldVisitor& v) override;
};

}  // namespace gc
