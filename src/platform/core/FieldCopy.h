#pragma once
// Copies every listed field of one component onto another of the same class, re-pointing
// references through `remap` (template object -> clone object) where the target is inside the
// cloned tree.
#include <functional>

#include "platform/core/Component.h"

namespace gc {

using RemapFn = std::function<Object*(Object*)>;
void CopyFields(Component& from, Component& to, const RemapFn& remap);

}  // namespace gc
