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
    // The span of lane that targets coming down onto the vehicle will cover.
    float lo = 1e9f, hi = -1e9f;
    for (const char* tag : {"Cube", "pixel"})
        for (GameObject* o : engine_.FindWithTag(tag)) {
            Vec3 p = o->transform().position();
            auto* body = o->GetComponent<RigidBody>();
            Vec3 v = body ? body->velocity() : Vec3{};
            float height = p.y - vy;
            float ahead = p.x + v.x * 0.3f;  // where it will be when a bullet gets there
            if (height < 4.5f || (v.y < 0 && height + v.y * 0.5f < 6.0f)) {
                lo = std::fmin(lo, std::fmin(p.x, ahead) - 2.8f);
                hi = std::fmax(hi, std::fmax(p.x, ahead) + 2.8f);
            }
            if (height > best) {
                best = height;
                target = ahead;
            }
        }
    if (lo < hi && vx > lo - 0.3f && vx < hi + 0.3f) {  // get out of the way, to the nearer free side
        bool leftFree = lo > -4.9f, rightFree = hi < 4.9f;
        if (leftFree && (!rightFree || vx - lo < hi - vx)) target = lo - 0.5f;
        else if (rightFree) target = hi + 0.5f;
        else target = lo + 4.9f < 4.9f - hi ? -4.9f : 4.9f;
    } else if (lo < hi && target > lo && target < hi) {
        target = vx;  // the target is over the danger: wait where we are
    }
    target = std::fmax(-4.9f, std::fmin(4.9f, target));
    if (!held_) pointer_ = {w * 0.5f, h * 0.2f};
    float dx = std::fmax(-90.0f, std::fmin(90.0f, (target - vx) * 96.0f * w / 540.0f));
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
