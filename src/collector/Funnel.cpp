/*
 * Derives each level's rates from its raw counts, in ascending level order, leaving a rate empty
 * where its divisor would be zero.
 */
#include "collector/Funnel.h"

#include <algorithm>
#include <map>

#include "game/state/levels.h"

namespace gc::collector {

std::vector<FunnelLevel> BuildFunnel(const std::vector<LevelCounts>& counts) {
    std::map<int, const LevelCounts*> byLevel;
    // Holds pointers into counts; if a level appears twice, the later row wins.
    for (const LevelCounts& c : counts) byLevel[c.level] = &c;
    std::vector<FunnelLevel> out;
    for (auto& [level, c] : byLevel) {
        FunnelLevel l;
        l.counts = *c;
        l.boss = game::IsBossLevel(level);
        l.tries = std::max(c->starts, c->completions + c->failures);
        if (c->completions > 0) l.triesPerCompletion = double(l.tries) / double(c->completions);
        if (l.tries > 0) l.failRate = double(c->failures) / double(l.tries);
        if (c->reached > 0) {
            auto next = byLevel.find(level + 1);
            // A level without a row counts as reached by nobody. With 80 installs at one level and
            // 60 at the next, drop-off is 0.25.
            std::int64_t reachedNext = next == byLevel.end() ? 0 : next->second->reached;
            l.dropOff = std::max(0.0, 1.0 - double(reachedNext) / double(c->reached));
        }
        out.push_back(l);
    }
    return out;
}

}  // namespace gc::collector
