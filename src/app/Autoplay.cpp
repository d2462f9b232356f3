#include "app/Autoplay.h"

#include <cmath>

namespace gc {

bool Autoplay::TapIfShown(const std::string& path, RawInput& raw) {
    Vec2 c;
    if (!locate_(path, c)) return false;
    pointer_ = c;
    held_ = true;
    tapFrames_ = 2;
    raw.pointerHeld = true;
    raw.pointerPosition = c;
    raw.fire1 = true;
    return true;
}

void Autoplay::Sample(long long, RawInput& raw) {
    const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
    if (tapFrames_ > 0) {  // hold a tap for one frame, then release it for one
        --tapFrames_;
        held_ = tapFrames_ > 0;
        raw.pointerHeld = held_;
        raw.pointerPosition = pointer_;
        raw.fire1 = held_;
        if (tapFrames_ == 0) cooldown_ = 20;
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        raw.pointerHeld = false;
        raw.fire1 = false;
        raw.pointerPosition = pointer_;
        held_ = false;
        return;
    }
    if (TapIfShown("Canvas/winPanel/Card/NextButton", raw) || TapIfShown("Canvas/failPanel/Card/Retry", raw))
        return;
    if (!locate_("Canvas/loadingUI", pointer_) && TapIfShown("Canvas/gameReady/TapArea", raw)) return;

    // Playing: stay under the lowest target and keep the pointer held.
    const auto& vehicles = engine_.FindWithTag("cannon");
    float vx = vehicles.empty() ? 0 : vehicles.front()->transform().position().x;
    float target = vx, lowest = 1e9f;
    for (const char* tag : {"Cube", "pixel"})
        for (GameObject* o : engine_.FindWithTag(tag)) {
            Vec3 p = o->transform().position();
            if (p.y < lowest) {
                lowest = p.y;
                target = p.x;
            }
        }
    if (!held_) pointer_ = {w * 0.5f, h * 0.2f};
    float dx = std::fmax(-60.0f, std::fmin(60.0f, (target - vx) * 96.0f * w / 540.0f));
    if (pointer_.x + dx < 0 || pointer_.x + dx > w) {  // out of room: lift and start again
        held_ = false;
        raw.pointerHeld = false;
        raw.fire1 = false;
        raw.pointerPosition = pointer_;
        return;
    }
    pointer_.x += dx;
    held_ = true;
    raw.pointerHeld = true;
    raw.pointerPosition = pointer_;
    raw.fire1 = true;
}

}  // namespace gc
