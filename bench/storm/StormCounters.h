#pragma once
// What the storm counts. One instance is the engine's service for the storm's scripts.
#include <cstdint>

namespace gc::storm {

struct StormCounters {
    int64_t frames = 0, hits = 0, destroyed = 0, fired = 0;
    int64_t timersStarted = 0, timersFired = 0, timerChecksum = 0;
    int64_t waves = 0;
};

}  // namespace gc::storm
