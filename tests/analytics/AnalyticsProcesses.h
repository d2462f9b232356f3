#pragma once
// What the delivery tests read besides the processes (support/Processes.h): the collector's
// store and the game's two stores, side by side, the way another program would; and whether a
// request waits unread at a frozen collector.
#include <string>
#include <vector>

#include "support/Processes.h"

namespace gc::analyticstest {

using test::Eventually;
using test::Process;

// A request sits unread at a server on `port` (in the kernel's buffers of an accepted or
// waiting connection): the server is frozen with a batch under way.
bool RequestWaitingAt(int port);

// The real collector on a SQLite file; not started yet, its address already its own.
class Collector : public test::CollectorProcess {
public:
    explicit Collector(std::string db)
        : CollectorProcess({"--db", "sqlite:" + db, "--read-token", "0123456789abcdef0123456789abcdef"}),
          db_(std::move(db)) {}
    // Every stored event: install, seq, utc, status, level, build, platform; by install and seq.
    std::vector<std::vector<std::string>> Rows() const;
    // GET path with the read token; the body, or "" when the answer is not 200.
    std::string Get(const std::string& path) const;

private:
    std::string db_;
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
