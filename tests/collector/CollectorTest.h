#pragma once
// What the collector's tests share: batches, stores on both backends, a collector in this
// process; one in a process of its own is support/Processes.h's CollectorProcess.

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "collector/Service.h"
#include "collector/Store.h"
#include "support/Processes.h"

namespace gc::collector::test {

using json = nlohmann::json;
using gc::test::CollectorProcess;

struct TestEvent {
    std::int64_t seq;
    std::string status;
    int level;
    std::string utc = "2027-01-04T12:00:00.000Z";
};

std::string InstallId(int n);
json BatchJson(const std::string& install, const std::vector<TestEvent>& events);
Batch MakeBatch(const std::string& install, const std::vector<TestEvent>& events);

// A folder of its own for each test, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The PostgreSQL server a test may use: tests/collector/with-postgres starts a throwaway one
// and names it in GATECRASH_TEST_POSTGRES. Empty when there is none.
std::string PostgresUrl();
// An empty events table in that database.
void ResetPostgres();

// A store of a backend by name ("sqlite" on a file in `dir`, or "postgres"); an empty pointer
// when that backend has no server here.
std::unique_ptr<Store> OpenBackend(const std::string& backend, const TempDir& dir);
std::string BackendUrl(const std::string& backend, const TempDir& dir);

// Sum of the events the store holds, of each status.
std::int64_t StoredEvents(Store& store);

// A collector serving on a thread of this process.
class LocalCollector {
public:
    LocalCollector(Store& store, ServiceConfig config);
    ~LocalCollector();
    httplib::Client Client() const;
    int Port() const { return service_.Port(); }

private:
    Service service_;
    std::thread thread_;
};

}  // namespace gc::collector::test
