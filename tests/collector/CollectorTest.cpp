#include "CollectorTest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <pqxx/pqxx>
#include <random>

namespace gc::collector::test {

std::string InstallId(int n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%032x", n);
    return buf;
}

json BatchJson(const std::string& install, const std::vector<TestEvent>& events) {
    json list = json::array();
    for (const TestEvent& e : events)
        list.push_back({{"seq", e.seq}, {"utc", e.utc}, {"status", e.status}, {"name", std::to_string(e.level)}});
    return {{"install", install}, {"build", "0.1.0"}, {"platform", "desktop"}, {"events", list}};
}

Batch MakeBatch(const std::string& install, const std::vector<TestEvent>& events) {
    Batch b{install, "0.1.0", "desktop", {}};
    for (const TestEvent& e : events) {
        EventStatus s = e.status == "complete" ? EventStatus::Complete
                        : e.status == "fail"   ? EventStatus::Fail
                                               : EventStatus::Start;
        b.events.push_back({e.seq, e.utc, s, e.level, ""});
    }
    return b;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("gc-collector-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string PostgresUrl() {
    const char* url = std::getenv("GATECRASH_TEST_POSTGRES");
    return url ? url : "";
}

void ResetPostgres() {
    pqxx::connection c(PostgresUrl());
    pqxx::nontransaction w(c);
    w.exec("DROP TABLE IF EXISTS events");
    w.exec("DROP TABLE IF EXISTS daily");
}

std::string BackendUrl(const std::string& backend, const TempDir& dir) {
    if (backend == "postgres") return PostgresUrl();
    return "sqlite:" + (dir.path() / "collector.sqlite").string();
}

std::unique_ptr<Store> OpenBackend(const std::string& backend, const TempDir& dir) {
    if (backend == "postgres") {
        if (PostgresUrl().empty()) return nullptr;
        ResetPostgres();
    }
    return OpenStore(BackendUrl(backend, dir), 4);
}

std::int64_t StoredEvents(Store& store) {
    std::int64_t n = 0;
    for (const auto& c : store.CountByLevel({})) n += c.starts + c.completions + c.failures;
    return n;
}

LocalCollector::LocalCollector(Store& store, ServiceConfig config) : service_(store, [&] {
    config.host = "127.0.0.1";
    config.port = 0;
    if (config.readToken.empty()) config.readToken = "test-token";
    return config;
}()) {
    if (!service_.Bind()) throw std::runtime_error("cannot bind a test collector");
    thread_ = std::thread([this] { service_.Run(); });
}

LocalCollector::~LocalCollector() {
    service_.Stop();
    thread_.join();
}

httplib::Client LocalCollector::Client() const {
    httplib::Client c("127.0.0.1", service_.Port());
    // A re-play answers only once it has run: on a loaded machine that can take a while.
    c.set_read_timeout(static_cast<time_t>(gc::test::kDeadlineSeconds), 0);
    return c;
}

}  // namespace gc::collector::test
