#pragma once
// Whether an object the scene data names is switched on itself (a panel, a sound's object): what
// the feel scripts watch for, whatever its parents.
#include "platform/core/Engine.h"

namespace game {

inline bool Shown(const gc::Ref<gc::GameObject>& o) {
    const gc::GameObject* g = o.Get();
    return g && g->activeSelf();
}

}  // namespace game
