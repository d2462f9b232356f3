#pragma once
// The root of a UI tree. Elements are laid out in canvas units; the canvas maps them to window
// pixels with the "scale with screen size" rule: the scale factor is 2^lerp(log2(w / refW),
// log2(h / refH), match) in MatchWidthOrHeight mode (match 0 follows the width, 1 the height),
// min of the two ratios in Expand mode and max in Shrink mode. The canvas covers the whole
// window, so its size in canvas units is the window size over the scale factor: exactly
// 1080x1920 in any 9:16 window, wider or taller in others.
#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace gc {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";

    float referenceWidth = 1080;
    float referenceHeight = 1920;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0;       // 0..1, MatchWidthOrHeight only
    int sortingOrder = 0;  // canvases with a higher order draw on top (and are hit first)

    void Fields(FieldVisitor& v) override;

    // Window pixels per canvas unit for a window of that size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // ...for the running engine's window (engine.input().screenWidth/Height).
    float scaleFactor() const;
    // The canvas in canvas units: origin bottom-left, covering the window.
    Rect rect() const;
    Rect RectFor(int screenWidth, int screenHeight) const;

    Vec2 CanvasToScreen(Vec2 canvasUnits) const { return canvasUnits * scaleFactor(); }
    Vec2 ScreenToCanvas(Vec2 pixels) const { return pixels * (1.0f / scaleFactor()); }
    Rect CanvasToScreen(const Rect& r) const { return r.Scaled(scaleFactor()); }

    // The running engine's window size, or the reference size when there is no engine.
    static void ScreenSize(int& width, int& height);
};

}  // namespace gc
