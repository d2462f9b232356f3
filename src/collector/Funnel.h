#pragma once
// The level funnel from the store's counts: per level the installs that reached, started,
// completed and failed it, its tries, tries per completion, the fail rate, and the drop-off to
// the next level.

#include <optional>
#include <vector>

#include "collector/Store.h"

namespace gc::collector {

struct FunnelLevel {
    LevelCounts counts;
    bool boss = false;  // every fifth level
    // Each try ends in a completion or a failure, or is left (the app closed): starts count
    // those, but level 1 reports no start, so the larger of the two.
    std::int64_t tries = 0;
    std::optional<double> triesPerCompletion;  // tries / completions
    std::optional<double> failRate;            // failures / tries
    // Share of the installs that reached this level and not the next: whether they quit after
    // failing it or after completing it. Never below 0 (a range can cut a run in two).
    std::optional<double> dropOff;
};

std::vector<FunnelLevel> BuildFunnel(const std::vector<LevelCounts>& counts);

}  // namespace gc::collector
