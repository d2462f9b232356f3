#include "app/Autoplay.h"

#include <cmath>

#include "platform/physics/RigidBody.h"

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

    // Playing: shoot from under a target that is high enough, and keep out from under any
    // target that comes down close to the vehicle.
    const auto& vehicles = engine_.FindWithTag("cannon");
    float vx = vehicles.empty() ? 0 : vehicles.front()->transform().position().x;
    float vy = vehicles.empty() ? 0 : vehicles.front()->transform().position().y;
    float target = vx, best = -1e9f;
    float danger = 0;  // pushes away from targets coming down near the vehicle
    for (const char* tag : {"Cube", "pixel"})
        for (GameObject* o : engine_.FindWithTag(tag)) {
            Vec3 p = o->transform().position();
            auto* body = o->GetComponent<RigidBody>();
            float fall = body ? body->velocity().y : 0;
            float height = p.y - vy;
            // Where it will be in half a second, roughly.
            float soon = height + fall * 0.5f - 2.5f;
            if (soon < 4.5f && std::fabs(p.x - vx) < 3.8f)
                danger += (p.x > vx ? -1.0f : 1.0f) * (3.8f - std::fabs(p.x - vx));
            float score = soon + (fall > 0 ? 3.0f : 0.0f);
            if (soon >= 4.5f && score > best) {
                best = score;
                target = p.x;
            }
        }
    if (danger != 0) target = vx + danger * 2.0f;
    target = std::fmax(-4.5f, std::fmin(4.5f, target));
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
