#pragma once
// Sends the progression events of events.sqlite to the collector, in order, each exactly once
// as the collector sees it: the rows stay the record and the outbox's mark says how far the
// collector has acknowledged them (SqliteProgressionSink). A frame starts a batch of up to 100
// unsent rows or looks for the reply of the one under way, never waiting for the network.
//
// - 200: everything up to the batch's last row is delivered; the next batch goes next frame if
//   this one was full, else a second later.
// - No answer, 408, 429, 5xx: the rows wait on disk; tried again after a capped exponential
//   backoff with jitter (at least a Retry-After), in the same order.
// - Any other answer: a fault of ours the collector will not take back. Logged once, the rows
//   are kept and not sent again this run.
//
// The player decides: nothing goes unless app.analyticsConsent is 1 (yes) for this very
// collector (app.analyticsConsentUrl, the address the yes was given for), and rows recorded
// while the answer was anything else are never sent. A yes for another address counts as not
// asked (a link or a setting that names a new collector must not carry the yes along); a no is a
// no for every address. Without a collector address nothing is asked.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/net/HttpPost.h"
#include "platform/store/SqliteProgressionSink.h"

namespace gc {

// How long the uploader waits after failures: first, doubling per failure, never above cap.
// After a batch that was not full, the next one waits `spacing`, so the few events of a level
// go together and an install stays well inside the collector's rate limit.
struct UploadBackoff {
    double first = 1;
    double cap = 300;
    double spacing = 1;
};

class EventUploader : public Subsystem {
public:
    // App-wide stored keys, outside the game's own.
    static constexpr std::string_view kInstallKey = "app.installId";
    static constexpr std::string_view kConsentKey = "app.analyticsConsent";  // 0 not asked, 1 yes, 2 no
    static constexpr std::string_view kUrlKey = "app.analyticsUrl";
    static constexpr std::string_view kConsentUrlKey = "app.analyticsConsentUrl";  // the yes's collector
    static constexpr int kConsentYes = 1, kConsentNo = 2;
    static constexpr std::size_t kBatch = 100;

    // Seconds on a steady clock; a number in [0, 1) for the jitter. Tests bring their own.
    using Clock = std::function<double()>;
    using Jitter = std::function<double()>;

    EventUploader(SqliteProgressionSink& sink, std::unique_ptr<net::HttpPost> http, Clock clock = {},
                  Jitter jitter = {}, UploadBackoff backoff = {});

    // The collector's base URL for this run (the command line's); else the stored app.analyticsUrl.
    void SetCollector(std::string baseUrl) { runUrl_ = std::move(baseUrl); }
    // The base URL in use, "" without a collector (or with one that is not an http(s) URL).
    std::string Collector() const;
    // http:// or https://, a host, no spaces or control bytes.
    static bool IsCollectorUrl(std::string_view url);

    // The base URL as the uploader compares and uses it (trailing slashes off), "" if not one.
    static std::string BaseUrl(std::string url);

    // The stored answer as it stands for `collector` (a BaseUrl): yes only when it was given for
    // that address, no for every address, else 0 (not asked).
    static int ConsentFor(std::string_view collector);
    // A collector is known and the player has not answered for it: the game asks.
    bool AsksConsent() const;
    // The player's answer, a yes for `collector` (a BaseUrl; "" covers no collector).
    static void StoreConsent(bool yes, std::string_view collector);

    // One frame's work.
    void Step();
    void OnFrameEnd(Engine&) override { Step(); }
    // Quitting: delivers what it can within `seconds` (a last try even while backing off),
    // stopping at the first failure.
    void Drain(double seconds);
    // The page is going away: what is unsent goes with the platform's after-exit delivery. Its
    // reply is never heard, so nothing is marked; the next start sends the rows again.
    void PageLeaving();

    const std::string& InstallId() const { return sink_.InstallId(); }
    long long LastSeq() const { return sink_.LastSeq(); }
    long long Delivered() const { return sink_.Delivered(); }
    int failures() const { return failures_; }
    double nextTry() const { return nextTry_; }
    bool halted() const { return halted_; }

private:
    bool Ready(std::string& url);
    void Send(const std::string& url);
    void Handle(const net::HttpReply& r);
    std::string Batch(long long& last, bool& full);

    SqliteProgressionSink& sink_;
    std::unique_ptr<net::HttpPost> http_;
    Clock clock_;
    Jitter jitter_;
    UploadBackoff backoff_;
    std::string runUrl_;
    std::string sentTo_;
    long long inFlightLast_ = 0;
    bool inFlightFull_ = false;
    int failures_ = 0;
    bool backlog_ = false;  // delivering again after an outage, what waited not yet all through
    double nextTry_ = 0;
    bool halted_ = false;
    bool badUrlLogged_ = false;
};

}  // namespace gc
