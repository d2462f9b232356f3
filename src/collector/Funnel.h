#pragma once
// The level funnel from the store's counts: per level the installs that started, completed and
// failed it, tries per completion, the fail rate, and the drop-off to the next level.

#include <optional>
#include <vector>

#include "collector/Store.h"

namespace gc::collector {

struct FunnelLevel {
    int level = 0;
    bool boss = false;  // every fifth level
    std::int64_t started = 0, completed = 0, failed = 0;  // distinct installs
    std::int64_t starts = 0, completions = 0, failures = 0;  // events
    std::optional<double> triesPerCompletion;  // starts / completions
    std::optional<double> failRate;            // failures / starts
    // Share of the installs that completed this level and did not start the next one.
    std::optional<double> dropOff;
};

std::vector<FunnelLevel> BuildFunnel(const std::vector<LevelStatusCount>& counts);

}  // namespace gc::collector
