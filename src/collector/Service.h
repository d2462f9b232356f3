#pragma once
// The collector's HTTP side: routes, limits, the read token, the dashboard and the game's
// files. The routes are all listed in one place, Service::AddRoutes.

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "collector/RateLimiter.h"
#include "collector/Replayer.h"
#include "collector/Store.h"

namespace gc::collector {

struct ServingRules {
    std::vector<std::pair<std::string, std::string>> twins;  // coding, file suffix
    std::string cacheDefault = "no-cache";
    std::vector<std::pair<std::string, std::string>> cache;  // path prefix, Cache-Control
    static ServingRules Load(const std::string& dir);
    std::string CacheControl(const std::string& relativePath) const;
    bool IsTwin(const std::string& path) const;
};

struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port (see Service::Port)
    std::string readToken;
    std::string webDir;        // the browser build, served at / when set
    std::string dashboardDir;  // the dashboard's page, script and chart library
    double installRate = 2, installBurst = 30;     // batches a second per install
    double addressRate = 50, addressBurst = 500;   // per client address (many phones share one)
    int threads = 16;
    int timeoutSeconds = 5;  // reading a request, writing an answer, an idle keep-alive
    // Daily results: re-played here when set (else refused with 503), at most this often per
    // install, each answer waiting at most this long for its re-play.
    Replayer* replayer = nullptr;
    double dailyRate = 0.2, dailyBurst = 5;
    int replayWaitSeconds = 90;
    // Test clocks: monotonic seconds (rate limits) and the wall clock in Unix ms (clock skew).
    std::function<double()> monotonicSeconds;
    std::function<std::int64_t()> unixMs;
};

class Service {
public:
    Service(Store& store, ServiceConfig config);
    // Binds the address; false if it is taken. Then Port() is the one bound.
    bool Bind();
    int Port() const { return port_; }
    // Serves until Stop(); call from one thread.
    void Run();
    void Stop();
    std::uint64_t BatchesStored() const { return batches_; }

private:
    void AddRoutes();
    void PostEvents(const httplib::Request& req, httplib::Response& res);
    void GetFunnel(const httplib::Request& req, httplib::Response& res);
    void GetDashboard(const httplib::Request& req, httplib::Response& res);
    void GetHealth(const httplib::Request& req, httplib::Response& res);
    void PostDaily(const httplib::Request& req, httplib::Response& res);
    void GetDailyBoard(const httplib::Request& req, httplib::Response& res);
    void GetWebFile(const httplib::Request& req, httplib::Response& res);
    bool Authorized(const httplib::Request& req) const;
    bool AdmitWrite(const httplib::Request& req, httplib::Response& res, std::size_t maxBytes, const char* tooLarge);
    bool AllowInstall(RateLimiter& limiter, const std::string& install, const char* tooFast, httplib::Response& res);
    void StoreFailed(const StoreUnavailable& e, httplib::Response& res);
    void StoreWorked();

    Store& store_;
    ServiceConfig config_;
    httplib::Server server_;
    RateLimiter byInstall_, byAddress_, dailyByInstall_;
    int port_ = 0;
    int listenSocket_ = -1;
    ServingRules webRules_, dashboardRules_;
    std::atomic<bool> storeFailing_{false};
    std::atomic<bool> stopRequested_{false}, runEnded_{false};
    std::atomic<std::uint64_t> batches_{0};
};

// Constant-time comparison: how much of a guess matches must not show in the time it takes.
bool SameSecret(const std::string& a, const std::string& b);
// 32 random bytes as 64 hex digits, from the system's random source.
std::string MakeToken();

}  // namespace gc::collector
