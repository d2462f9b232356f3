// The same tests for both stores: SQLite on a file, PostgreSQL on a real server that
// tests/collector/with-postgres starts (skipped where there is none).

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <thread>

#include "CollectorTest.h"

namespace gc::collector::test {
namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        store_ = OpenBackend(GetParam(), dir_);
        if (!store_) GTEST_SKIP() << "no PostgreSQL server (tests/collector/with-postgres starts one)";
    }
    // Per level: reached, started, completed, failed (installs); starts, completions, failures.
    std::map<int, std::vector<std::int64_t>> Counts(const TimeRange& range = {}) {
        std::map<int, std::vector<std::int64_t>> out;
        for (const auto& c : store_->CountByLevel(range))
            out[c.level] = {c.reached, c.started, c.completed, c.failed, c.starts, c.completions, c.failures};
        return out;
    }
    TempDir dir_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, KeepsEachInstallAndSeqOnce) {
    const std::string a = InstallId(1), b = InstallId(2);
    AppendResult r = store_->Append(MakeBatch(a, {{1, "start", 1}, {2, "fail", 1}}));
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.duplicates, 0);
    // Sent again with one new event: the old ones are no-ops, even with other contents.
    r = store_->Append(MakeBatch(a, {{1, "complete", 9}, {2, "fail", 1}, {3, "start", 1}}));
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.duplicates, 2);
    // The same seq of another install is another event.
    r = store_->Append(MakeBatch(b, {{1, "start", 1}}));
    EXPECT_EQ(r.stored, 1);
    // Level 1 alone (the resent complete of level 9 was a no-op); a complete without a start
    // still reaches the level, as level 1 does in the game.
    store_->Append(MakeBatch(InstallId(4), {{1, "complete", 1}}));
    using Row = std::vector<std::int64_t>;
    EXPECT_EQ(Counts(), (std::map<int, Row>{{1, Row{3, 2, 1, 1, 3, 1, 1}}}));
    EXPECT_EQ(StoredEvents(*store_), 5);
}

TEST_P(StoreTest, RangeIsWholeDaysByEventTime) {
    const std::string a = InstallId(1);
    store_->Append(MakeBatch(a, {{1, "start", 1, "2027-01-02T23:59:59.999Z"},
                                 {2, "start", 1, "2027-01-03T00:00:00.000Z"},
                                 {3, "start", 1, "2027-01-04T23:59:59.999Z"},
                                 {4, "start", 1, "2027-01-05T00:00:00.000Z"}}));
    EXPECT_EQ(Counts({"2027-01-03", "2027-01-05"})[1][4], 2);  // 3rd and 4th: `to` is exclusive here
    EXPECT_EQ(Counts({"2027-01-05", ""})[1][4], 1);
    EXPECT_EQ(Counts({"", "2027-01-03"})[1][4], 1);
}

TEST_P(StoreTest, ConcurrentBatchesOfTheSameKeysStoreEachOnce) {
    // Eight writers send overlapping batches of the same four installs at once.
    std::atomic<int> stored{0}, duplicates{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < 10; ++round) {
                std::vector<TestEvent> events;
                for (int i = 0; i < 20; ++i) events.push_back({round * 10 + i + 1, "start", 1 + (i % 3)});
                AppendResult r = store_->Append(MakeBatch(InstallId(w % 4), events));
                stored += r.stored;
                duplicates += r.duplicates;
            }
        });
    }
    for (auto& t : writers) t.join();
    // Per install seqs 1..110 are unique.
    EXPECT_EQ(stored.load(), 4 * 110);
    EXPECT_EQ(stored + duplicates, 8 * 10 * 20);
    EXPECT_EQ(StoredEvents(*store_), 4 * 110);
}

TEST_P(StoreTest, WhatWasCommittedIsThereAfterReopening) {
    store_->Append(MakeBatch(InstallId(3), {{1, "start", 5}, {2, "complete", 5}}));
    store_.reset();
    auto again = OpenStore(BackendUrl(GetParam(), dir_), 2);
    EXPECT_EQ(StoredEvents(*again), 2);
    EXPECT_TRUE(again->Ping());
}

TEST_P(StoreTest, ADaysBoardKeepsEachInstallsBestInOrderWithTiesSharingARank) {
    auto entry = [](int install, bool won, int frames, double percent, const char* date = "2027-01-10") {
        DailyEntry e;
        e.date = date;
        e.install = InstallId(install);
        e.build = "0.1.0";
        e.platform = "desktop";
        e.won = won;
        e.frames = frames;
        e.percent = percent;
        e.score = won ? frames : 1000000000 - static_cast<std::int64_t>(percent * 1000);
        return e;
    };
    EXPECT_TRUE(store_->KeepDailyBest(entry(1, false, 300, 40)));
    EXPECT_TRUE(store_->KeepDailyBest(entry(1, true, 900, 100)));    // a win beats the loss
    EXPECT_FALSE(store_->KeepDailyBest(entry(1, true, 950, 100)));   // a slower win does not
    EXPECT_TRUE(store_->KeepDailyBest(entry(2, true, 600, 100)));
    EXPECT_TRUE(store_->KeepDailyBest(entry(3, true, 600, 100)));
    EXPECT_TRUE(store_->KeepDailyBest(entry(4, false, 100, 66.7)));
    EXPECT_TRUE(store_->KeepDailyBest(entry(5, true, 10, 100, "2027-01-09")));  // another day
    const auto board = store_->Board("2027-01-10", 100);
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(board[0].install, InstallId(2));  // there first at the tie
    EXPECT_EQ(board[1].install, InstallId(3));
    EXPECT_EQ(board[2].install, InstallId(1));
    EXPECT_EQ(board[2].frames, 900);
    EXPECT_FALSE(board[3].won);
    EXPECT_EQ(store_->Board("2027-01-10", 2).size(), 2u);
    DailyStanding st = store_->Standing("2027-01-10", InstallId(3));
    EXPECT_TRUE(st.found);
    EXPECT_EQ(st.rank, 1);
    EXPECT_EQ(st.players, 4);
    EXPECT_EQ(st.behind, 2);
    st = store_->Standing("2027-01-10", InstallId(4));
    EXPECT_EQ(st.rank, 4);
    EXPECT_EQ(st.behind, 0);
    EXPECT_NEAR(st.entry.percent, 66.7, 1e-9);
    EXPECT_FALSE(store_->Standing("2027-01-10", InstallId(9)).found);
}

TEST(PostgresPool, ConnectionsCutByTheServerAreMadeAgain) {
    if (PostgresUrl().empty()) GTEST_SKIP() << "no PostgreSQL server";
    ResetPostgres();
    auto store = OpenStore(PostgresUrl(), 4);
    // Four connections in the pool, then the server ends every one of them (as a restart or
    // an administrator would); the next calls work on new ones.
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] { store->Append(MakeBatch(InstallId(w), {{1, "start", 2}})); });
    for (auto& t : writers) t.join();
    {
        pqxx::connection admin(PostgresUrl());
        pqxx::nontransaction w(admin);
        pqxx::result r = w.exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
            "WHERE pid <> pg_backend_pid() AND datname = current_database()");
        ASSERT_GE(r.size(), 1u);
    }
    EXPECT_EQ(store->Append(MakeBatch(InstallId(9), {{1, "complete", 2}})).stored, 1);
    EXPECT_EQ(StoredEvents(*store), 5);
    EXPECT_TRUE(store->Ping());
}

// SQL straight on the backend's database, past the store: the rows' text, "NULL" for none.
std::vector<std::string> Sql(const std::string& backend, const TempDir& dir, const std::string& sql) {
    std::vector<std::string> out;
    if (backend == "postgres") {
        pqxx::connection c(PostgresUrl());
        pqxx::nontransaction w(c);
        for (const auto& row : w.exec(sql)) out.push_back(row[0].is_null() ? "NULL" : row[0].c_str());
        return out;
    }
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "collector.sqlite").c_str(), &db);
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int, char** v, char**) {
            static_cast<std::vector<std::string>*>(o)->push_back(v[0] ? v[0] : "NULL");
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

// A store made by an earlier collector (no device_utc) takes events of a clock that ran ahead:
// stored at the receipt time it is given, the device's own time beside it.
TEST_P(StoreTest, AStoreOfAnEarlierCollectorKeepsTheDeviceTimeOfAClockAhead) {
    store_.reset();
    const bool pg = GetParam() == "postgres";
    Sql(GetParam(), dir_, "DROP TABLE IF EXISTS events");
    Sql(GetParam(), dir_, std::string("CREATE TABLE events(install TEXT NOT NULL, seq BIGINT NOT NULL, utc ") +
                              (pg ? "timestamptz" : "TEXT") +
                              " NOT NULL, status TEXT NOT NULL, level INTEGER NOT NULL, build TEXT NOT NULL, "
                              "platform TEXT NOT NULL, PRIMARY KEY(install, seq))");
    store_ = OpenStore(BackendUrl(GetParam(), dir_), 2);
    Batch batch = MakeBatch(InstallId(1), {{1, "start", 2}, {2, "complete", 2}});
    batch.events[1].deviceUtc = "2027-03-01T08:00:00.000Z";
    EXPECT_EQ(store_->Append(batch).stored, 2);
    const std::string time = pg ? "to_char(device_utc AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')" : "device_utc";
    EXPECT_EQ(Sql(GetParam(), dir_, "SELECT " + time + " FROM events ORDER BY seq"),
              (std::vector<std::string>{"NULL", "2027-03-01T08:00:00.000Z"}));
    EXPECT_EQ(Counts({"2027-01-04", "2027-01-05"})[2][5], 1) << "counted on the day it came";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, StoreTest, ::testing::Values("postgres"));

TEST(StoreUnavailableTest, EachBackendSaysSo) {
    EXPECT_THROW(OpenStore("sqlite:/nonexistent-folder/x/collector.sqlite", 1), StoreUnavailable);
    // Nothing listens on port 1: the store opens, each call answers unavailable.
    auto pg = OpenStore("postgresql://127.0.0.1:1/none?connect_timeout=2", 1);
    EXPECT_FALSE(pg->Ping());
    EXPECT_THROW(pg->Append(MakeBatch(InstallId(1), {{1, "start", 1}})), StoreUnavailable);
    EXPECT_THROW(pg->CountByLevel({}), StoreUnavailable);
    EXPECT_THROW(OpenStore("mysql://x", 1), std::invalid_argument);
}

}  // namespace
}  // namespace gc::collector::test
