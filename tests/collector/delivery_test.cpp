// The real collector SIGKILLed while batches are in flight, then started again on the same
// store: every batch it answered 200 is there, and sending everything again stores each event
// exactly once.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "CollectorTest.h"

namespace gc::collector::test {
namespace {

class DeliveryTest : public ::testing::TestWithParam<std::string> {};

TEST_P(DeliveryTest, KilledMidBatchThenRestartedKeepsEachEventOnce) {
    TempDir dir;
    if (GetParam() == "postgres") {
        if (PostgresUrl().empty()) GTEST_SKIP() << "no PostgreSQL server";
        ResetPostgres();
    }
    const std::string db = BackendUrl(GetParam(), dir);
    const std::vector<std::string> args = {"--db", db, "--read-token", "t", "--address-rate", "0", "--install-rate", "0"};
    constexpr int kInstalls = 16, kBatches = 12, kPerBatch = 50;
    auto batchOf = [](int install, int b) {
        std::vector<TestEvent> events;
        for (int i = 0; i < kPerBatch; ++i) {
            std::int64_t seq = b * kPerBatch + i + 1;
            events.push_back({seq, i % 3 == 2 ? "complete" : "start", 1 + static_cast<int>(seq % 11)});
        }
        return BatchJson(InstallId(install), events).dump();
    };
    std::vector<std::vector<bool>> acked(kInstalls, std::vector<bool>(kBatches, false));
    {
        CollectorProcess collector(args);
        collector.Start();
        std::atomic<int> answered{0};
        std::mutex killed;
        std::vector<std::thread> senders;
        for (int install = 0; install < kInstalls; ++install) {
            senders.emplace_back([&, install] {
                httplib::Client client("127.0.0.1", collector.port());
                for (int b = 0; b < kBatches; ++b) {
                    auto res = client.Post("/v1/events", batchOf(install, b), "application/json");
                    if (!res) return;  // the collector is gone: the rest waits, as on a device
                    acked[install][b] = res->status == 200;
                    ASSERT_EQ(res->status, 200) << res->body;
                    // The kill lands while the other senders' batches are being stored.
                    if (++answered == kInstalls * kBatches / 3) collector.Signal(SIGKILL);
                }
            });
        }
        for (auto& t : senders) t.join();
        collector.Wait();
    }
    int ackedEvents = 0;
    for (auto& row : acked)
        for (bool a : row) ackedEvents += a ? kPerBatch : 0;
    ASSERT_GT(ackedEvents, 0);
    ASSERT_LT(ackedEvents, kInstalls * kBatches * kPerBatch) << "the kill came after the last batch";
    {
        auto store = OpenStore(db, 1);
        // Each acknowledged batch is in; of the unacknowledged, a batch is all in or all out.
        EXPECT_GE(StoredEvents(*store), ackedEvents);
        EXPECT_EQ(StoredEvents(*store) % kPerBatch, 0);
    }
    // Started again on the same store: the devices send everything not acknowledged, and, as
    // after a lost answer, some acknowledged batches again.
    CollectorProcess collector(args);
    collector.Start();
    httplib::Client client("127.0.0.1", collector.port());
    int stored = 0, duplicates = 0;
    for (int install = 0; install < kInstalls; ++install) {
        for (int b = 0; b < kBatches; ++b) {
            if (acked[install][b] && b % 2) continue;
            auto res = client.Post("/v1/events", batchOf(install, b), "application/json");
            ASSERT_TRUE(res);
            ASSERT_EQ(res->status, 200) << res->body;
            json answer = json::parse(res->body);
            stored += answer["stored"].get<int>();
            duplicates += answer["duplicates"].get<int>();
            if (acked[install][b]) {
                EXPECT_EQ(answer["stored"], 0);
            }
        }
    }
    EXPECT_GT(duplicates, 0);
    EXPECT_EQ(collector.Stop(), 0) << collector.Output();
    auto store = OpenStore(db, 1);
    EXPECT_EQ(StoredEvents(*store), kInstalls * kBatches * kPerBatch);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DeliveryTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, DeliveryTest, ::testing::Values("postgres"));

}  // namespace
}  // namespace gc::collector::test
