/*
 * Computes the scale between canvas units and window pixels, and from it the canvas size. The
 * methods without parameters fetch the window size first and pass it to the ones that take it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace gc {

namespace {
// The numbers must equal the enumerator values of ScreenMatchMode.
const EnumNames kMatchModes{{{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}}};
}

void Canvas::Fields(FieldVisitor& v) {
    v("referenceWidth", referenceWidth);
    v("referenceHeight", referenceHeight);
    v.Enum("screenMatchMode", screenMatchMode, kMatchModes);
    v("match", match);
    v("sortingOrder", sortingOrder);
}

// A 1080x960 window on a 1080x1920 reference has ratios 1 and 0.5: Expand gives 0.5, Shrink 1, and
// match 0.5 gives 2^-0.5, about 0.71.
float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    // Keeps zero sizes out of the divisions and logarithms.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
    float rw = static_cast<float>(screenWidth) / referenceWidth;
    float rh = static_cast<float>(screenHeight) / referenceHeight;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = Clamp01(match);
    return std::exp2(LerpF(std::log2(rw), std::log2(rh), m));
}

void Canvas::ScreenSize(int& width, int& height) {
    if (Engine::HasCurrent()) {
        const InputState& in = Engine::Current().input();
        width = in.screenWidth;
        height = in.screenHeight;
    } else {
        // The default reference size, at which an unchanged canvas has scale 1.
        width = 1080;
        height = 1920;
    }
}

float Canvas::scaleFactor() const {
    int w, h;
    ScreenSize(w, h);
    return ScaleFactor(w, h);
}

Rect Canvas::RectFor(int screenWidth, int screenHeight) const {
    float s = ScaleFactor(screenWidth, screenHeight);
    return {0, 0, static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s};
}

Rect Canvas::rect() const {
    int w, h;
    ScreenSize(w, h);
    return RectFor(w, h);
}

}  // namespace gc
