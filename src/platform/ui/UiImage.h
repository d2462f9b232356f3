#pragma once
// A coloured rectangle (or disc) of a UI element, optionally filled only in part.
// fillOrigin, per fill method: Horizontal 0 fills from the left, 1 from the right; Vertical 0
// from the bottom, 1 from the top; Radial360 clockwise from 0 top, 1 right, 2 bottom, 3 left.
#include "platform/core/Component.h"

namespace gc {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UiImage : public Component {
public:
    static constexpr const char* kTypeName = "UiImage";

    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool raycastTarget = true;  // catches pointer presses (and hides what lies under it)
    float cornerRadius = 0;     // canvas units, scaled with the element like its size
    bool circle = false;        // a disc inscribed in the rect; presses hit only the disc
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;     // canvas units, inside the edge, scaled like cornerRadius

    void Fields(FieldVisitor& v) override;
    void OnCreate() override { SetFillAmount(fillAmount_); }  // scene files write the field directly

    // The filled part, 0..1 (clamped on set). Ignored with FillMethod::None.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

private:
    float fillAmount_ = 1;
};

}  // namespace gc
