#include "AnalyticsProcesses.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gc::analyticstest {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline() {
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(kDeadlineSeconds * 1000));
}

std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.emplace_back(t ? t : "NULL");
                }
                rows.push_back(std::move(row));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

long long One(const std::string& path, const std::string& sql) {
    auto rows = Query(path, sql);
    return rows.empty() || rows[0].empty() || rows[0][0] == "NULL" ? -1 : std::atoll(rows[0][0].c_str());
}

}  // namespace

Process::Process(const std::string& binary, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> all = {binary};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
    reader_ = std::thread([this] {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(mu_);
            output_.append(buf, static_cast<size_t>(n));
            changed_.notify_all();
        }
        std::lock_guard<std::mutex> lock(mu_);
        closed_ = true;
        changed_.notify_all();
    });
}

Process::~Process() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    close(out_);
}

bool Process::WaitForOutput(const std::string& text) {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_until(lock, Deadline(),
                               [&] { return output_.find(text) != std::string::npos || closed_; }) &&
           output_.find(text) != std::string::npos;
}

void Process::Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

int Process::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    // Its output closes when it ends (or hands the pipe on): then the exit status is there.
    {
        std::unique_lock<std::mutex> lock(mu_);
        changed_.wait_until(lock, Deadline(), [&] { return closed_; });
    }
    if (!Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status = -1;
    }
    pid_ = -1;
    return status;
}

std::string Process::Output() {
    std::lock_guard<std::mutex> lock(mu_);
    return output_;
}

bool Eventually(const std::function<bool()>& condition) {
    const auto end = Deadline();
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a poll, not a timing assumption
    }
    return true;
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool RequestWaitingAt(int port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);  // the header
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    while (std::getline(tcp, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, state, queues;
        in >> slot >> local >> remote >> state >> queues;
        const auto colon = queues.find(':');
        if (local.size() >= 5 && local.substr(local.size() - 5) == want && state == "01" && colon != std::string::npos &&
            std::strtoul(queues.c_str() + colon + 1, nullptr, 16) > 0)
            return true;
    }
    return false;
}

void Collector::Start() {
    proc_ = std::make_unique<Process>(COLLECTOR_BINARY, std::vector<std::string>{
        "--db", "sqlite:" + db_, "--listen", "127.0.0.1:" + std::to_string(port_), "--read-token", token_});
    if (!proc_->WaitForOutput("collector: http://")) throw std::runtime_error("the collector did not start: " + proc_->Output());
}

void Collector::Kill(int sig) {
    if (!proc_) return;
    proc_->Signal(sig);
    if (sig == SIGKILL) {
        proc_->Wait();
        proc_.reset();
    }
}

void Collector::Stop() {
    if (!proc_) return;
    proc_->Signal(SIGTERM);
    proc_->Wait();
    proc_.reset();
}

std::vector<std::vector<std::string>> Collector::Rows() const {
    return Query(db_, "SELECT install, seq, utc, status, level, build, platform FROM events ORDER BY install, seq");
}

std::string Collector::Get(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Get(path.c_str(), {{"Authorization", "Bearer " + token_}});
    return res && res->status == 200 ? res->body : "";
}

std::vector<std::vector<std::string>> GameRows(const std::string& dataDir) {
    return Query(dataDir + "/events.sqlite",
                 "SELECT (SELECT install FROM outbox), seq, utc, status, name FROM events ORDER BY seq");
}

long long GameDelivered(const std::string& dataDir) {
    return One(dataDir + "/events.sqlite", "SELECT delivered FROM outbox");
}

long long GameLastSeq(const std::string& dataDir) {
    return One(dataDir + "/events.sqlite", "SELECT ifnull(max(seq), 0) FROM events");
}

long long GameConsent(const std::string& dataDir) {
    return One(dataDir + "/settings.sqlite", "SELECT value FROM settings WHERE key = 'app.analyticsConsent'");
}

std::string GameConsentUrl(const std::string& dataDir) {
    auto rows = Query(dataDir + "/settings.sqlite", "SELECT value FROM settings WHERE key = 'app.analyticsConsentUrl'");
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

}  // namespace gc::analyticstest
