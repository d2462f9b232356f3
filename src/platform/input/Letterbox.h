#pragma once
// The game's picture is portrait 9:16 in any window: the largest such rectangle centred in the
// window, with bars beside or above and below it. Drawing places the picture there, and
// pointer positions are mapped through the same rectangle, so hit testing and steering see the
// picture's pixels whatever the window's shape. A press on a bar is a press on the picture's
// nearest edge: on a tall phone the bars are where the thumb rests.
#include <algorithm>

#include "platform/core/Math.h"

namespace gc {

struct Letterbox {
    int x = 0, y = 0;          // bottom-left corner of the picture in the window, pixels
    int width = 540, height = 960;
    int windowWidth = 540, windowHeight = 960;

    bool fills() const { return width == windowWidth && height == windowHeight; }
    // A window position (pixels, bottom-left origin) in picture pixels; outside the picture
    // it lies outside [0, width) x [0, height).
    Vec2 ToPicture(Vec2 window) const { return {window.x - static_cast<float>(x), window.y - static_cast<float>(y)}; }
    // The same, moved onto the picture's nearest pixel when it lies on a bar.
    Vec2 ClampToPicture(Vec2 window) const {
        const Vec2 p = ToPicture(window);
        return {std::clamp(p.x, 0.0f, static_cast<float>(width - 1)), std::clamp(p.y, 0.0f, static_cast<float>(height - 1))};
    }
    Vec2 ToWindow(Vec2 picture) const { return {picture.x + static_cast<float>(x), picture.y + static_cast<float>(y)}; }
};

// Even sizes, so a picture can also be encoded as video; at least 2 x 2. insetX / insetY keep
// the picture that far from the left and right / top and bottom edges (a phone's notch and
// rounded corners: the page's safe-area insets); the bars take that room.
inline Letterbox FitPortrait(int windowWidth, int windowHeight, int insetX = 0, int insetY = 0) {
    Letterbox b;
    b.windowWidth = std::max(windowWidth, 2);
    b.windowHeight = std::max(windowHeight, 2);
    const int aw = std::max(b.windowWidth - 2 * std::max(insetX, 0), 2);
    const int ah = std::max(b.windowHeight - 2 * std::max(insetY, 0), 2);
    const long long w = aw, h = ah;
    if (w * 16 > h * 9) {  // wider than 9:16: bars at the sides
        b.height = static_cast<int>(h);
        b.width = static_cast<int>((h * 9 + 8) / 16);
    } else {  // taller: bars above and below
        b.width = static_cast<int>(w);
        b.height = static_cast<int>((w * 16 + 4) / 9);
    }
    if (b.width != b.windowWidth) b.width = std::max(2, b.width & ~1);
    if (b.height != b.windowHeight) b.height = std::max(2, b.height & ~1);
    b.width = std::min(b.width, aw);
    b.height = std::min(b.height, ah);
    b.x = (b.windowWidth - b.width) / 2;
    b.y = (b.windowHeight - b.height) / 2;
    return b;
}

}  // namespace gc
