#include "app/Autoplay.h"

#include <cmath>

namespace gc {

void Autoplay::Sample(long long frame, RawInput& raw) {
    int w = raw.screenWidth, h = raw.screenHeight;
    if (x_ == 0) x_ = w * 0.5f;
    // Tap the start area once, then hold and sweep slowly across the lane.
    if (frame < 30) {
        held_ = frame >= 20 && frame < 24;
        raw.pointerHeld = held_;
        raw.pointerPosition = {w * 0.5f, h * 0.45f};
        raw.fire1 = held_;
        return;
    }
    float t = static_cast<float>(frame) / 60.0f;
    x_ = w * (0.5f + 0.3f * std::sin(t * 0.9f));
    (void)engine_;
    raw.pointerHeld = true;
    raw.fire1 = true;
    raw.pointerPosition = {x_, h * 0.2f};
}

}  // namespace gc
