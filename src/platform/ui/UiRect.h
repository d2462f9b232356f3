#pragma once
// The layout rectangle of a UI element, with the anchor semantics of the well-known rect
// transform. Units are canvas units (1080x1920 reference canvas, y up, origin bottom-left).
//  - anchorMin / anchorMax: corners of the anchor box, as fractions (0..1) of the parent rect.
//  - pivot: the point of the element (fractions of its own size) that anchoredPosition places
//    and that scaling keeps still.
//  - anchoredPosition: pivot offset from the anchor reference point (the anchor box point at
//    `pivot`).
//  - sizeDelta: the element's size minus the anchor box size (the plain size when the anchors
//    meet in a point).
// The parent rect is the nearest ancestor's UiRect, or the canvas for a top element; objects
// without a UiRect in between pass the parent rect through. The object's Transform also counts,
// so transform tweens work on UI: its local position (x, y) adds to anchoredPosition and its
// local scale (x, y) scales the element and its children about the pivot.
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace gc {

class Canvas;

class UiRect : public Component {
public:
    static constexpr const char* kTypeName = "UiRect";

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    void Fields(FieldVisitor& v) override;

    // The element's rect on its canvas, in canvas units (y up, origin bottom-left), with the
    // transform scales of it and its UI ancestors applied.
    Rect WorldRect() const;
    // The same in window pixels (origin bottom-left), as input positions are given.
    Rect ScreenRect() const;
    // The product of the transform scales (x, y) of it and its UI ancestors: what WorldRect
    // applies to the element's size, for lengths drawn inside it such as outlines.
    Vec2 WorldScale() const;
    // The element's own unscaled rect inside a parent rect of the given size and origin.
    Rect LayoutIn(const Rect& parent) const;
    // The nearest canvas at or above the element; null when it is not under one.
    Canvas* canvas() const;

    // Convenience setters for code-built UI.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretches over the whole parent rect.
    void Fill() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

}  // namespace gc
