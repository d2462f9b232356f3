#include "collector/Funnel.h"

#include <algorithm>
#include <map>

namespace gc::collector {

std::vector<FunnelLevel> BuildFunnel(const std::vector<LevelStatusCount>& counts) {
    std::map<int, FunnelLevel> byLevel;
    for (const LevelStatusCount& c : counts) {
        FunnelLevel& l = byLevel[c.level];
        l.level = c.level;
        switch (c.status) {
            case EventStatus::Start: l.started = c.installs, l.starts = c.events; break;
            case EventStatus::Complete: l.completed = c.installs, l.completions = c.events; break;
            case EventStatus::Fail: l.failed = c.installs, l.failures = c.events; break;
        }
    }
    std::vector<FunnelLevel> out;
    for (auto& [level, l] : byLevel) {
        l.boss = level % 5 == 0;
        if (l.completions > 0) l.triesPerCompletion = double(l.starts) / double(l.completions);
        if (l.starts > 0) l.failRate = double(l.failures) / double(l.starts);
        if (l.completed > 0) {
            auto next = byLevel.find(level + 1);
            std::int64_t startedNext = next == byLevel.end() ? 0 : next->second.started;
            l.dropOff = std::max(0.0, 1.0 - double(startedNext) / double(l.completed));
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace gc::collector
