// A short storm on the engine, against the counts of the flat-array reference (limit-storm)
// for the same seed. Trajectories part within a few hundred frames (float against double,
// swept bullets), so hits get the benchmark's 2 % and the few kills a small absolute margin;
// what does not depend on overlap timing must match exactly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../bench/storm/StormWorld.h"

namespace {

using gc::storm::StormWorld;

struct StormRun {
    gc::storm::StormCounters counters;
    int64_t liveBullets = 0, liveBlocks = 0;
};

StormRun Storm(int volley, int frames) {
    StormWorld w(volley);
    for (int f = 0; f < frames; ++f) w.Frame();
    return {w.counters(), w.liveBullets(), w.liveBlocks()};
}

TEST(Storm, CountsFollowTheReferenceForTheSameSeed) {
    struct Case {
        int volley, frames;
        int64_t hits, destroyed;  // limit-storm --frames F --bullets B
    };
    for (const Case& k : {Case{5, 400, 766, 16}, Case{5, 300, 589, 9}}) {
        SCOPED_TRACE(testing::Message() << "volley " << k.volley << ", " << k.frames << " frames");
        StormRun r = Storm(k.volley, k.frames);
        const auto& c = r.counters;
        EXPECT_NEAR(static_cast<double>(c.hits), static_cast<double>(k.hits), 0.02 * static_cast<double>(k.hits));
        EXPECT_LE(std::llabs(c.destroyed - k.destroyed), 3);
        // Independent of overlap timing: the cadence, the timers and the first wave.
        EXPECT_EQ(c.frames, k.frames);
        EXPECT_EQ(c.fired, static_cast<int64_t>(k.frames * 2 / 5) * k.volley);
        EXPECT_EQ(c.timersStarted, k.frames);
        EXPECT_EQ(c.timersFired, k.frames - 150);
        EXPECT_EQ(c.waves, 0);
        EXPECT_GT(r.liveBlocks, 0);
    }
}

TEST(Storm, TwoRunsGiveIdenticalCounts) {
    StormRun a = Storm(20, 300), b = Storm(20, 300);
    EXPECT_GT(a.counters.hits, 0);
    EXPECT_GT(a.counters.destroyed, 0);
    EXPECT_EQ(a.counters.hits, b.counters.hits);
    EXPECT_EQ(a.counters.destroyed, b.counters.destroyed);
    EXPECT_EQ(a.counters.timerChecksum, b.counters.timerChecksum);
    EXPECT_EQ(a.liveBullets, b.liveBullets);
    EXPECT_EQ(a.liveBlocks, b.liveBlocks);
}

}  // namespace
