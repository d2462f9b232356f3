/*
 * Eases one target transform between two offset poses, steered by a named boolean. SetBool stores
 * the value, and OnFrame reads it as a goal of 0 or 1, moves the weight towards it and writes the
 * local pose from the remembered rest pose.
 */
#include "platform/scene/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace gc {

void Animator::Fields(FieldVisitor& v) {
    v("param", param);
    v("target", target);
    v("offPosition", offPosition);
    v("offEuler", offEuler);
    v("onPosition", onPosition);
    v("onEuler", onEuler);
    v("blendSpeed", blendSpeed);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto it = params_.find(name); it != params_.end()) it->second = value;
    else params_.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::OnFrame() {
    GameObject* t = target.Get();
    if (!t) return;
    float goal = GetBool(param) ? 1.0f : 0.0f;
    Transform& tr = t->transform();
    // A new target has its rest pose read before anything is written to it; reading it every frame
    // would pile the offsets up.
    if (t->GetHandle() != restOf_) {
        restOf_ = t->GetHandle();
        restPosition_ = tr.localPosition();
        restRotation_ = tr.localRotation();
        weight_ = goal;
    } else if (blendSpeed <= 0) {
        weight_ = goal;
    } else {
        float dt = Time::deltaTime();
        // The exponential makes the easing independent of frame rate. At speed 8 and dt 1/60 the
        // step is about 0.125 of the remaining way: 0, 0.125, 0.234.
        weight_ += (goal - weight_) * (1 - std::exp(-blendSpeed * dt));
        if (std::fabs(goal - weight_) < 1e-4f) weight_ = goal;
    }
    tr.SetLocalPosition(restPosition_ + Lerp(offPosition, onPosition, weight_));
    tr.SetLocalRotation(restRotation_ * Quat::Euler(Lerp(offEuler, onEuler, weight_)));
}

}  // namespace gc
