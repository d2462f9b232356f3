// The same tests for both stores: SQLite on a file, PostgreSQL on a real server that
// tests/collector/with-postgres starts (skipped where there is none).

#include <gtest/gtest.h>

#include <atomic>
#include <map>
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
