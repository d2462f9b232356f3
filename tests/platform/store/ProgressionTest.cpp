/*
 * Checks the path of a progression event: the static Record call hands it to the sink set as the
 * engine's service, and the SQLite sink writes it as a row of events.sqlite in its directory. The
 * tests read that file back over a raw connection of their own, so they see what was committed and
 * not what the sink remembers. Events that cannot be written wait in the sink, counted by
 * PendingCount, and go out with a later Record. The engine is given the address of a local sink,
 * so each test that sets one clears the service before that sink is destroyed.
 */
#include "platform/store/Progression.h"

#include <gtest/gtest.h>

#include <regex>

#include "StoreTestSupport.h"
#include "platform/core/Engine.h"

namespace gc {
namespace {

using namespace storetest;
using Rows = std::vector<std::vector<std::string>>;

TEST(Progression, FacadeDropsByDefaultAndForwardsToTheSetSink) {
    Engine engine;
    Progression::Record(ProgressionStatus::Start, "dropped");
    RecordingSink rec;
    engine.SetService<ProgressionSink>(&rec);
    Progression::Record(ProgressionStatus::Start, "Level 1");
    Progression::Record(ProgressionStatus::Fail, "Level 1");
    // Clearing the service brings back the dropping default, so the third event must not reach the
    // old sink.
    engine.SetService<ProgressionSink>(nullptr);
    Progression::Record(ProgressionStatus::Complete, "dropped too");
    EXPECT_EQ(rec.Events(), (std::vector<RecordingSink::Event>{{ProgressionStatus::Start, "Level 1"},
                                                                {ProgressionStatus::Fail, "Level 1"}}));
}

TEST(Progression, EventsLandInEventsSqliteInOrder) {
    TempDir dir;
    {
        Engine engine;
        SqliteProgressionSink sink(dir.str());
        ASSERT_TRUE(sink.IsPersistent());
        engine.SetService<ProgressionSink>(&sink);
        Progression::Record(ProgressionStatus::Start, "Level 1");
        Progression::Record(ProgressionStatus::Complete, "Level 1");
        Progression::Record(ProgressionStatus::Start, "Level 2");
        // Committed as recorded: another program sees them while the game runs.
        RawDb live(dir / "events.sqlite");
        EXPECT_EQ(live.Query("SELECT count(*) FROM events"), (Rows{{"3"}}));
        engine.SetService<ProgressionSink>(nullptr);
    }
    {
        SqliteProgressionSink sink(dir.str());  // a later session appends
        sink.Record(ProgressionStatus::Fail, "Level 2");
    }
    RawDb raw(dir / "events.sqlite");
    // The second sink opened the same file and its single event got seq 4, so numbering continues
    // across sessions instead of starting again at 1.
    EXPECT_EQ(raw.Query("SELECT seq, status, name FROM events ORDER BY seq"),
              (Rows{{"1", "start", "Level 1"}, {"2", "complete", "Level 1"}, {"3", "start", "Level 2"},
                    {"4", "fail", "Level 2"}}));
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    Rows utc = raw.Query("SELECT utc FROM events ORDER BY seq");
    ASSERT_EQ(utc.size(), 4u);
    for (const auto& row : utc) EXPECT_TRUE(std::regex_match(row[0], iso)) << row[0];
}

TEST(Progression, FailedWritesStayQueuedInOrderAndLogOnce) {
    TempDir dir;
    SqliteProgressionSink sink(dir.str());
    RawDb raw(dir / "events.sqlite");
    ASSERT_TRUE(raw.Exec("BEGIN IMMEDIATE"));  // another program holds the write lock
    Log::Clear();
    sink.Record(ProgressionStatus::Start, "a");
    sink.Record(ProgressionStatus::Fail, "a");
    EXPECT_EQ(sink.PendingCount(), 2u);
    // Two failed writes share one log line.
    EXPECT_EQ(LogLinesContaining("cannot save progression events"), 1u);
    ASSERT_TRUE(raw.Exec("COMMIT"));
    // With the lock released, this call also writes the two waiting events, ahead of its own: the
    // count drops from 2 to 0 and the rows read a, a, b.
    sink.Record(ProgressionStatus::Start, "b");
    EXPECT_EQ(sink.PendingCount(), 0u);
    EXPECT_EQ(raw.Query("SELECT status, name FROM events ORDER BY seq"),
              (Rows{{"start", "a"}, {"fail", "a"}, {"start", "b"}}));
}

TEST(Progression, BrokenOrUnusableEventsFileFollowsTheStoreRules) {
    TempDir dir;
    WriteFile(dir / "events.sqlite", std::string(4096, '\x5a'));
    Log::Clear();
    {
        SqliteProgressionSink sink(dir.str());
        EXPECT_TRUE(sink.IsPersistent());
        sink.Record(ProgressionStatus::Start, "Level 1");
    }
    ASSERT_EQ(Log::Lines().size(), 1u);
    auto aside = FilesStartingWith(dir.path(), "events.sqlite.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == std::string(4096, '\x5a'));
    EXPECT_EQ(RawDb(dir / "events.sqlite").Query("SELECT name FROM events"), (Rows{{"Level 1"}}));

    Log::Clear();
    SqliteProgressionSink memoryOnly;
    // No events file can be created below a regular file, so Open fails, and the event recorded
    // next stays queued in memory. The single log line expected at the end covers both calls.
    EXPECT_FALSE(memoryOnly.Open(dir / "events.sqlite"));  // a file, not a directory
    memoryOnly.Record(ProgressionStatus::Start, "Level 2");
    EXPECT_EQ(memoryOnly.PendingCount(), 1u);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

}  // namespace
}  // namespace gc
