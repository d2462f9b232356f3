#pragma once
// The game's picture is portrait 9:16 in any window: the largest such rectangle centred in the
// window, with plain bars beside or above and below it. Drawing places the picture there, and
// pointer positions are mapped through the same rectangle, so hit testing and steering see the
// picture's pixels whatever the window's shape.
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
    Vec2 ToWindow(Vec2 picture) const { return {picture.x + static_cast<float>(x), picture.y + static_cast<float>(y)}; }
};

// Even sizes, so a picture can also be encoded as video; at least 2 x 2.
inline Letterbox FitPortrait(int windowWidth, int windowHeight) {
    Letterbox b;
    b.windowWidth = std::max(windowWidth, 2);
    b.windowHeight = std::max(windowHeight, 2);
    const long long w = b.windowWidth, h = b.windowHeight;
    if (w * 16 > h * 9) {  // wider than 9:16: bars at the sides
        b.height = static_cast<int>(h);
        b.width = static_cast<int>((h * 9 + 8) / 16);
    } else {  // taller: bars above and below
        b.width = static_cast<int>(w);
        b.height = static_cast<int>((w * 16 + 4) / 9);
    }
    if (b.width != b.windowWidth) b.width = std::max(2, b.width & ~1);
    if (b.height != b.windowHeight) b.height = std::max(2, b.height & ~1);
    b.width = std::min(b.width, b.windowWidth);
    b.height = std::min(b.height, b.windowHeight);
    b.x = (b.windowWidth - b.width) / 2;
    b.y = (b.windowHeight - b.height) / 2;
    return b;
}

}  // namespace gc
