// tools/playtest --collector: the bot's campaigns reach the collector as they are in each
// campaign's events.sqlite, one install each.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>

#include "CollectorTest.h"

namespace gc::collector::test {
namespace {

// Per level, the campaigns with any event of it, and all events, from the campaigns' files.
void ReadCampaign(const std::filesystem::path& db, std::map<int, int>& reached, std::int64_t& events) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << db;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT CAST(name AS INTEGER), COUNT(*) FROM events GROUP BY name", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++reached[sqlite3_column_int(st, 0)];
        events += sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

TEST(PlaytestToCollector, TheFunnelHoldsWhatTheCampaignsRecorded) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    LocalCollector collector(*store, {});
    const std::string out = (dir.path() / "playtest").string();
    const std::string cmd = std::string("'") + GATECRASH_SOURCE_DIR + "/tools/playtest' --levels 3 --seeds 2 " +
                            "--policies greedy --jobs 2 --no-plot --out '" + out + "' --binary '" + GATECRASH_BINARY +
                            "' --collector http://127.0.0.1:" + std::to_string(collector.Port()) + " > '" + out +
                            ".txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::map<int, int> reached;
    std::int64_t events = 0;
    for (const char* run : {"greedy-seed1", "greedy-seed2"})
        ReadCampaign(std::filesystem::path(out) / "runs" / run / "data" / "events.sqlite", reached, events);
    ASSERT_GT(events, 0);
    EXPECT_EQ(StoredEvents(*store), events);
    std::map<int, int> funnel;
    for (const LevelCounts& c : store->CountByLevel({})) funnel[c.level] = static_cast<int>(c.reached);
    EXPECT_EQ(funnel, reached);
    EXPECT_EQ(funnel[1], 2);  // two installs
}

}  // namespace
}  // namespace gc::collector::test
