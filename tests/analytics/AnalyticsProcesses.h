#pragma once
// The game and the collector as processes of their own, for the delivery tests: started with a
// pipe on their output (read on a thread), stopped, frozen and killed by signal; and the two
// stores side by side, read the way another program would.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gc::analyticstest {

// Long enough for a loaded two-core machine; only a broken run waits it out.
constexpr double kDeadlineSeconds = 180;

class Process {
public:
    Process(const std::string& binary, const std::vector<std::string>& args);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // True once the output holds `text` (false at the deadline or when the process has ended
    // without it).
    bool WaitForOutput(const std::string& text);
    void Signal(int sig);
    // The exit status as waitpid reports it; -1 at the deadline.
    int Wait();
    std::string Output();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::thread reader_;
    std::mutex mu_;
    std::condition_variable changed_;
    std::string output_;
    bool closed_ = false;
};

// Polls `condition` until it holds or the deadline passes (for state another process writes).
bool Eventually(const std::function<bool()>& condition);

// A loopback port nobody listens on at the moment.
int FreePort();
// A request sits unread at a server on `port` (in the kernel's buffers of an accepted or
// waiting connection): the server is frozen with a batch under way.
bool RequestWaitingAt(int port);

// The real collector on a SQLite file, at a fixed port so it can come back where it was.
class Collector {
public:
    Collector(std::string db, int port) : db_(std::move(db)), port_(port) {}
    void Start();
    void Kill(int sig);
    void Stop();
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& token() const { return token_; }
    int port() const { return port_; }
    // Every stored event: install, seq, utc, status, level, build, platform; by install and seq.
    std::vector<std::vector<std::string>> Rows() const;
    // GET path with the read token; the body, or "" when the answer is not 200.
    std::string Get(const std::string& path) const;

private:
    std::string db_;
    int port_;
    std::string token_ = "0123456789abcdef0123456789abcdef";
    std::unique_ptr<Process> proc_;
};

// The game's events as the collector should hold them (install, seq, utc, status, name), and
// how far its outbox has them delivered.
std::vector<std::vector<std::string>> GameRows(const std::string& dataDir);
long long GameDelivered(const std::string& dataDir);
long long GameLastSeq(const std::string& dataDir);
// The stored app.analyticsConsent, -1 when there is none.
long long GameConsent(const std::string& dataDir);
// The stored app.analyticsConsentUrl, the collector a yes was given for ("" when none).
std::string GameConsentUrl(const std::string& dataDir);

}  // namespace gc::analyticstest
