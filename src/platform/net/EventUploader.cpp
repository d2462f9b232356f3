/*
 * Moves stored progression rows to the collector: a step checks consent and address, takes in a
 * finished reply, then starts another batch if rows are left and the wait is over. The sink's
 * delivered mark is the reading position, so a failed batch is simply read again from the same
 * place. failures_, nextTry_ and halted_ carry a reply's outcome into later steps. Frames,
 * quitting and a leaving page share the consent check and the batch builder but differ in how they
 * wait.
 */
#include "platform/net/EventUploader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

namespace gc {
namespace {

constexpr long long kMaxSeq = 9007199254740991LL;  // 2^53 - 1: exact in every JSON reader

// A steady clock, so setting the system time neither shortens nor stretches a backoff.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// False for an empty string, which lets Sendable look at the first character right after this
// test.
bool Digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the collector takes: a level number 1..1000000 without sign or leading zero, the three
// statuses, the time as the sink writes it. A row it could never take (a hand-edited file) would
// hold back every row after it, so it is left out of the batch and counted as done.
bool Sendable(const SqliteProgressionSink::StoredEvent& e) {
    if (e.seq < 1 || e.seq > kMaxSeq) return false;
    if (e.status != "start" && e.status != "complete" && e.status != "fail") return false;
    // The tests run in this order for a reason: seven digits at most keep stol from overflowing.
    // "1000000" passes, "1000001" fails on its value and "007" on its leading zero.
    if (!Digits(e.name) || e.name[0] == '0' || e.name.size() > 7 || std::stol(e.name) > 1000000) return false;
    const std::string_view u = e.utc;  // YYYY-MM-DDTHH:MM:SS.mmmZ
    // The length comes first, as it makes the fixed positions after it valid.
    return u.size() == 24 && Digits(u.substr(0, 4)) && u[4] == '-' && Digits(u.substr(5, 2)) && u[7] == '-' &&
           Digits(u.substr(8, 2)) && u[10] == 'T' && Digits(u.substr(11, 2)) && u[13] == ':' &&
           Digits(u.substr(14, 2)) && u[16] == ':' && Digits(u.substr(17, 2)) && u[19] == '.' &&
           Digits(u.substr(20, 3)) && u[23] == 'Z';
}

// Makes foreign text fit one log line: 200 bytes become the first 157 and "...". The unsigned cast
// keeps UTF-8 bytes above 0x7f from comparing as negative and turning into '?'.
std::string FirstLine(std::string s) {
    if (auto nl = s.find_first_of("\r\n"); nl != std::string::npos) s.resize(nl);
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

}  // namespace

// The sink is held by reference and must outlive the uploader.
EventUploader::EventUploader(SqliteProgressionSink& sink, std::unique_ptr<net::HttpPost> http, Clock clock,
                             Jitter jitter, UploadBackoff backoff)
    : sink_(sink), http_(std::move(http)), clock_(std::move(clock)), jitter_(std::move(jitter)), backoff_(backoff) {
    if (!clock_) clock_ = SteadySeconds;
    if (!jitter_) {
        // Shared because std::function may copy the lambda: the copies then advance one generator
        // instead of repeating its numbers.
        auto rng = std::make_shared<std::mt19937>(std::random_device{}());
        jitter_ = [rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(*rng); };
    }
}

bool EventUploader::IsCollectorUrl(std::string_view url) {
    std::string_view rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return false;
    // A rest that begins with '/' or ':' has no host. A '?' or '#' is refused below because the
    // request path is appended to the end and would land in the query or fragment.
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '?' || c == '#';
    });
}

// Without trailing slashes, two spellings of one address compare equal for consent. The loop stops
// before the scheme, since a valid address has a host after it.
std::string EventUploader::BaseUrl(std::string url) {
    if (!IsCollectorUrl(url)) return "";
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// An address given for the run wins even when it is malformed: the result is then "", not the
// stored one.
std::string EventUploader::Collector() const {
    return BaseUrl(runUrl_.empty() ? StoredSettings::GetString(kUrlKey) : runUrl_);
}

// The no is tested before the address, so it holds for any collector. A yes needs an exact match
// of the address.
int EventUploader::ConsentFor(std::string_view collector) {
    const int answer = StoredSettings::GetInt(kConsentKey);
    if (answer == kConsentNo) return kConsentNo;
    if (answer == kConsentYes && !collector.empty() && StoredSettings::GetString(kConsentUrlKey) == collector)
        return kConsentYes;
    return 0;
}

bool EventUploader::AsksConsent() const {
    const std::string url = Collector();
    return sink_.OutboxReady() && !url.empty() && ConsentFor(url) == 0;
}

void EventUploader::StoreConsent(bool yes, std::string_view collector) {
    StoredSettings::SetInt(kConsentKey, yes ? kConsentYes : kConsentNo);
    StoredSettings::SetString(kConsentUrlKey, yes ? collector : std::string_view());
}

// Consent and the address, checked every frame (a settings screen may change either).
bool EventUploader::Ready(std::string& url) {
    // Nothing is decided before the outbox is ready; url is then left as it was, so callers use it
    // only after true.
    if (!sink_.OutboxReady()) return false;
    url = Collector();
    const bool yes = ConsentFor(url) == kConsentYes;
    // The mark jumps when sharing starts or stops for the collector in use. A run that knows no
    // collector (offline) changes nothing: rows recorded under a standing yes still go to its
    // address later, and never to another one.
    if (!url.empty() && yes != sink_.Sharing()) sink_.SetSharing(yes);
    if (!yes) {
        // A yes and an address that is none: said once, as nothing will go.
        const std::string& given = runUrl_.empty() ? StoredSettings::GetString(kUrlKey) : runUrl_;
        if (url.empty() && !given.empty() && StoredSettings::GetInt(kConsentKey) == kConsentYes && !badUrlLogged_) {
            badUrlLogged_ = true;
            Log::Warn("analytics: " + FirstLine(given) + " is not an http(s) address; no events are sent");
        }
        return false;
    }
    // Compared first, so an unchanged id is not written again on each frame.
    if (StoredSettings::GetString(kInstallKey) != sink_.InstallId())
        StoredSettings::SetString(kInstallKey, sink_.InstallId());
    return true;
}

// Builds the next request body, or returns "" when no sendable row waits. It may move the
// delivered mark itself, past rows that cannot be sent.
std::string EventUploader::Batch(long long& last, bool& full) {
    last = 0;
    for (;;) {
        const auto rows = sink_.ReadAfter(sink_.Delivered(), kBatch);
        if (rows.empty()) return "";
        nlohmann::json events = nlohmann::json::array();
        for (const auto& e : rows)
            if (Sendable(e)) events.push_back({{"seq", e.seq}, {"utc", e.utc}, {"status", e.status}, {"name", e.name}});
        if (events.empty()) {
            // Without this mark the loop would read the same unsendable rows forever.
            sink_.MarkDelivered(rows.back().seq);
            continue;
        }
        // Taken from the rows read, not from the events kept: with rows 5, 6, 7 and 7 unsendable,
        // the acknowledgement covers 7 too. In the same way, 100 rows with 3 left out still count
        // as full.
        last = rows.back().seq;
        full = rows.size() == kBatch;
        nlohmann::json body = {{"install", sink_.InstallId()},
                               {"build", GATECRASH_VERSION},
                               {"platform", net::PlatformName()},
                               {"events", std::move(events)}};
        return body.dump();
    }
}

void EventUploader::Send(const std::string& url) {
    long long last = 0;
    std::string body = Batch(last, inFlightFull_);
    if (body.empty()) return;
    // Kept until the reply comes: Handle marks up to this row, and its log lines name the address
    // used even if the setting has changed meanwhile.
    inFlightLast_ = last;
    sentTo_ = url;
    http_->Start(url + "/v1/events", std::move(body));
}

void EventUploader::Handle(const net::HttpReply& r) {
    if (r.status >= 200 && r.status < 300) {
        sink_.MarkDelivered(inFlightLast_);
        if (failures_ > 0) {
            Log::Warn("analytics: delivering events to " + sentTo_ + " again");
            // With 250 rows waiting, two full batches keep this set and the third, of 50, ends it.
            backlog_ = true;
        }
        // A batch short of full took everything that waited: the outage is behind us.
        if (backlog_ && !inFlightFull_) {
            backlog_ = false;
            Log::Write("analytics: the events that waited have reached " + sentTo_);
        }
        failures_ = 0;
        // Zero makes the next batch due at once while more rows may wait.
        nextTry_ = inFlightFull_ ? 0 : clock_() + backoff_.spacing;
        return;
    }
    const bool later = r.status == 0 || r.status == 408 || r.status == 429 || r.status >= 500;
    if (!later) {
        halted_ = true;
        Log::Warn("analytics: " + sentTo_ + " refused the events (HTTP " + std::to_string(r.status) +
                   (r.body.empty() ? "" : ": " + FirstLine(r.body)) +
                   "); they are kept and not sent again this run");
        return;
    }
    if (failures_ == 0)
        Log::Warn("analytics: cannot deliver events to " + sentTo_ + " (" +
                   (r.status ? "HTTP " + std::to_string(r.status) : FirstLine(r.error)) +
                   "); they wait on disk and are tried again");
    ++failures_;
    // With the default backoff, failures 1, 2, 3 give 1, 2, 4 seconds and the tenth, 512, is held
    // to 300. The exponent stops at 30 so a long outage cannot grow it without end.
    double delay = std::min(backoff_.cap, backoff_.first * std::ldexp(1.0, std::min(failures_ - 1, 30)));
    delay *= 0.5 + 0.5 * jitter_();  // installs that failed together do not come back together
    // Applied after the jitter, which therefore cannot shorten it: a delay of 4 with a Retry-After
    // of 120 becomes 120, and 900 becomes the default cap of 300.
    if (r.retryAfter >= 0) delay = std::max(delay, std::min(r.retryAfter, backoff_.cap));
    nextTry_ = clock_() + delay;
}

void EventUploader::Step() {
    std::string url;
    if (!Ready(url)) return;
    // A reply taken here does not end the step: if Handle left the next batch due, it starts in
    // the same frame.
    if (http_->Busy()) {
        auto reply = http_->TakeReply();
        if (!reply) return;
        Handle(*reply);
    }
    if (halted_ || clock_() < nextTry_ || sink_.LastSeq() <= sink_.Delivered()) return;
    Send(url);
}

// Unlike Step, this does not look at nextTry_, so a backoff does not stop the last attempt.
void EventUploader::Drain(double seconds) {
    const double deadline = clock_() + seconds;
    std::string url;
    while (Ready(url) && !halted_) {
        if (http_->Busy()) {
            if (!http_->WaitForReply(deadline - clock_())) return;
            const int before = failures_;
            Handle(*http_->TakeReply());
            // Success resets failures_ to 0, so a higher count than before means this very reply
            // failed.
            if (failures_ > before || halted_) return;
            continue;
        }
        if (sink_.LastSeq() <= sink_.Delivered() || clock_() >= deadline) return;
        Send(url);
        // Nothing was started, for instance because the remaining rows were all unsendable;
        // looping on would gain nothing.
        if (!http_->Busy()) return;
    }
}

// Sends at most one batch. Rows of a request still under way are not marked yet, so they are read
// again here; the local last and full leave that request's own record untouched.
void EventUploader::PageLeaving() {
    std::string url;
    if (!Ready(url) || halted_) return;
    long long last = 0;
    bool full = false;
    const std::string body = Batch(last, full);
    if (!body.empty()) http_->SendAfterExit(url + "/v1/events", body);
}

}  // namespace gc
