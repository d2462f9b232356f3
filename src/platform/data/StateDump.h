#pragma once
// A JSON picture of the running game for debugging and tests: every object of the active scene
// and every kept object in hierarchy order, with every listed field of every component, plus
// the clock and the log so far. The format is in docs/STATE_DUMP.md.
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace gc {

nlohmann::json DumpState(Engine& engine);

// One component's listed fields as the dump writes them.
nlohmann::json DumpFields(Engine& engine, Component& component);

}  // namespace gc
