#include "CollectorTest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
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
    c.set_read_timeout(30, 0);
    return c;
}

CollectorProcess::CollectorProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> all = {COLLECTOR_BINARY, "--listen", "127.0.0.1:0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // The first lines on stdout: the address, then the token if one was made.
    FILE* f = fdopen(out[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::string s = line;
        if (s.rfind("collector: http://127.0.0.1:", 0) == 0) port_ = std::atoi(s.c_str() + 28);
        if (s.rfind("read token: ", 0) == 0) {
            token_ = s.substr(12);
            token_.erase(token_.find_last_not_of("\r\n") + 1);
        }
        if (port_ && !token_.empty()) break;
        if (port_ && std::find(args.begin(), args.end(), "--read-token") != args.end()) break;
    }
    std::fclose(f);
    if (!port_) throw std::runtime_error("the collector did not start");
}

CollectorProcess::~CollectorProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void CollectorProcess::Kill(int signal) { kill(pid_, signal); }

int CollectorProcess::Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

}  // namespace gc::collector::test
