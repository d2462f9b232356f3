#pragma once
// One running tween as the TweenSystem keeps it. Scripts hold a Tween handle, never this.
#include <cstdint>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Easing.h"

namespace gc {

struct TweenState {
    uint64_t id = 0;
    // The object the tween works on. Once it is destroyed the tween ends without callbacks.
    Ref<GameObject> target;
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // game seconds since creation, the delay included
    Easing easing = easing::kDefault;
    bool started = false;
    bool dead = false;
    // Reads the start value, once, when the delay is over.
    std::function<void()> begin;
    // Applies eased progress k; `end` is true for the final call, which sets the exact end value.
    std::function<void(float k, bool end)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

}  // namespace gc
