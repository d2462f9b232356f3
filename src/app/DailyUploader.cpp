/*
 * Holds each day's best result in a stored JSON outbox until the collector gives a final answer,
 * then turns that answer into text for the card. The static methods work on stored settings alone,
 * so results can be queued and rank lines read without an uploader object. An instance sends from
 * Step, one request at a time: Step starts a request, a later Step or Drain takes the reply, and
 * Handle either drops the entry and stores the rank or sets the next time to try.
 */
#include "app/DailyUploader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

namespace gc {
namespace {

using json = nlohmann::json;

// Waits double from the first to the cap: 2, 4, 8 and so on up to 256 seconds, then 300 from the
// ninth failure in a row.
constexpr double kFirstWait = 2, kMaxWait = 300;
constexpr int kDaysKept = 30;

// Parsing is told not to throw, so missing, damaged or non-object text reads as an empty outbox
// and callers can rely on getting an object.
json Outbox() {
    const std::string& text = StoredSettings::GetString(DailyUploader::kOutboxKey);
    json j = json::parse(text.empty() ? std::string("{}") : text, nullptr, false);
    return j.is_object() ? j : json::object();
}

void SetOutbox(const json& j) { StoredSettings::SetString(DailyUploader::kOutboxKey, j.dump()); }

// Keeps a log line short: without a newline, find gives npos and the 160 limit wins.
std::string FirstLine(const std::string& s) { return s.substr(0, std::min(s.find('\n'), std::size_t{160})); }

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each digit takes four random bits, so the 32 digits carry 128.
std::string MakeInstallId() {
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += kHex[rd() & 15];
    return id;
}

}  // namespace

// Trailing slashes go because Step appends a path that begins with one. An empty clock falls back
// to the steady clock, which changes of the system's date do not move.
DailyUploader::DailyUploader(Link link, std::unique_ptr<net::HttpPost> http, Clock clock)
    : link_(std::move(link)), http_(std::move(http)), clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {
    while (!link_.collector.empty() && link_.collector.back() == '/') link_.collector.pop_back();
    if (link_.install.empty()) {
        // No main save has made the app's id yet: the daily store keeps one of its own.
        if (StoredSettings::GetString(kInstallKey).size() != 32) StoredSettings::SetString(kInstallKey, MakeInstallId());
        link_.install = StoredSettings::GetString(kInstallKey);
    }
}

// The date is the key, so a second result for a day overwrites the first. JSON objects keep their
// keys sorted and year-first dates sort by time, so begin() is the oldest day: with 31 entries,
// that one is dropped.
void DailyUploader::Enqueue(game::DailyDate date, const game::DailyResult& r, const std::string& replay) {
    json box = Outbox();
    box[date.Text()] = {{"won", r.won}, {"frames", r.frames}, {"percent", r.percent}, {"replay", replay}};
    // A month's results wait at most: the collector takes no older ones.
    while (box.size() > static_cast<std::size_t>(kDaysKept)) box.erase(box.begin());
    SetOutbox(box);
}

bool DailyUploader::Pending(game::DailyDate date) { return Outbox().contains(date.Text()); }

// A waiting result hides any stored rank, since that rank would belong to an earlier try. An
// answer for another date gives an empty line.
std::string DailyUploader::RankLine(game::DailyDate date) {
    const std::string& text = StoredSettings::GetString(kRankKey);
    const json rank = json::parse(text.empty() ? std::string("{}") : text, nullptr, false);
    if (Pending(date)) return "RANK: WAITING TO BE SENT";
    if (!rank.is_object() || rank.value("date", "") != date.Text()) return "";
    if (!rank.value("ranked", false)) return "NOT RANKED: " + rank.value("why", std::string("refused"));
    char line[96];
    // The stored share is a fraction: 0.25 prints as 25%.
    std::snprintf(line, sizeof line, "RANK %lld OF %lld  -  BEAT %.0f%%", rank.value("rank", 0LL),
                  rank.value("players", 0LL), 100.0 * rank.value("beaten", 0.0));
    return line;
}

std::vector<std::string> DailyUploader::BoardLines(game::DailyDate date, int rows) {
    const std::string& text = StoredSettings::GetString(kRankKey);
    const json rank = json::parse(text.empty() ? std::string("{}") : text, nullptr, false);
    std::vector<std::string> out;
    if (!rank.is_object() || rank.value("date", "") != date.Text() || !rank.contains("top") || !rank["top"].is_array())
        return out;
    // Stops at the requested number of rows or at the first entry that is not an object; rows
    // already formatted are kept.
    for (const json& row : rank["top"]) {
        if (static_cast<int>(out.size()) >= rows || !row.is_object()) break;
        out.push_back(BoardLine(row));
    }
    return out;
}

// Every field is checked for its type before use, so a missing or mistyped one becomes an empty
// name, a zero or an unfinished try. The name keeps printable ASCII only, at most 40 characters.
std::string DailyUploader::BoardLine(const json& row) {
    // Names are the collector's, made from install ids; what else may come is kept out.
    std::string name;
    const json& n = row.contains("name") ? row["name"] : json();
    if (n.is_string())
        for (char c : n.get<std::string>())
            if (c >= ' ' && c <= '~' && name.size() < 40) name += c;
    const auto number = [&](const char* key) {
        const json& v = row.contains(key) ? row[key] : json();
        return v.is_number() ? v.get<double>() : 0.0;
    };
    const json& won = row.contains("won") ? row["won"] : json();
    char line[128];
    if (won.is_boolean() && won.get<bool>())
        std::snprintf(line, sizeof line, "%.0f.  %s  -  %.0f frames", number("rank"), name.c_str(), number("frames"));
    else
        std::snprintf(line, sizeof line, "%.0f.  %s  -  %.1f %% done", number("rank"), name.c_str(), number("percent"));
    return line;
}

// Runs at each frame's end and does not wait for the network. Once a reply is handled, control
// goes on to the send below: after a final answer the next day's result can leave in the same
// frame, while after a failure nextTry_ holds it back.
void DailyUploader::Step() {
    if (link_.collector.empty() || !link_.consent) return;
    if (http_->Busy()) {
        auto reply = http_->TakeReply();
        if (!reply) return;
        Handle(*reply);
    }
    if (clock_() < nextTry_) return;
    const json box = Outbox();
    if (box.empty()) return;
    // The oldest day goes first. Install id, build and platform are added to a copy at sending
    // time, so the outbox holds only the result itself.
    const auto first = box.begin();
    json body = first.value();
    body["install"] = link_.install;
    body["build"] = GATECRASH_VERSION;
    body["platform"] = net::PlatformName();
    // The reply is matched to its day through this key, so it must be set with each request.
    inFlight_ = first.key();
    http_->Start(link_.collector + "/v1/daily/" + inFlight_, body.dump());
}

// Clearing nextTry_ skips any backoff still running, giving a waiting result one immediate chance.
// If Step found nothing to send, the client is idle and this returns without waiting.
void DailyUploader::Drain(double seconds) {
    if (link_.collector.empty() || !link_.consent) return;
    if (!http_->Busy()) {
        nextTry_ = 0;
        Step();
    }
    if (!http_->Busy() || !http_->WaitForReply(seconds)) return;
    if (auto reply = http_->TakeReply()) Handle(*reply);
}

// Status 0 (no HTTP answer), 408, 429 and 5xx leave the entry in the outbox for another try; any
// other status removes it. Only the first failure of a series is logged.
void DailyUploader::Handle(const net::HttpReply& r) {
    const std::string date = std::exchange(inFlight_, std::string());
    const bool later = r.status == 0 || r.status == 408 || r.status == 429 || r.status >= 500;
    if (later) {
        if (failures_ == 0)
            Log::Warn("daily: cannot send the result of " + date + " (" +
                       (r.status ? "HTTP " + std::to_string(r.status) : FirstLine(r.error)) +
                       "); it waits and is sent again");
        ++failures_;
        // The third failure in a row gives 8 seconds, which jitter turns into 4 to 8. A
        // Retry-After of 60 raises that to 60, and one of 1000 counts as 300. A negative value
        // means none was given.
        double delay = std::min(kMaxWait, kFirstWait * std::ldexp(1.0, std::min(failures_ - 1, 30)));
        delay *= 0.5 + 0.5 * std::uniform_real_distribution<double>(0, 1)(rng_);  // not all phones at once
        if (r.retryAfter >= 0) delay = std::max(delay, std::min(r.retryAfter, kMaxWait));
        nextTry_ = clock_() + delay;
        return;
    }
    failures_ = 0;
    json box = Outbox();
    box.erase(date);
    SetOutbox(box);
    json rank = json::parse(r.body, nullptr, false);
    // A 200 whose body is not an object falls through to the refusal below.
    if (r.status == 200 && rank.is_object()) {
        rank["date"] = date;
        StoredSettings::SetString(kRankKey, rank.dump());
        Log::Notice("daily: the result of " + date + " is ranked " + std::to_string(rank.value("rank", 0LL)) +
                   " of " + std::to_string(rank.value("players", 0LL)));
        return;
    }
    // Refused for good (a re-play that ends otherwise, a malformed result): not sent again.
    const json err = json::parse(r.body, nullptr, false);
    const std::string why = err.is_object() ? err.value("error", std::string()) : FirstLine(r.body);
    // Stored in the same slot as a rank, so RankLine shows the reason for that date; it is cut to
    // 60 characters to stay short.
    StoredSettings::SetString(kRankKey, json{{"date", date}, {"ranked", false}, {"why", why.substr(0, 60)}}.dump());
    Log::Warn("daily: the result of " + date + " was refused (HTTP " + std::to_string(r.status) + ": " + why + ")");
}

}  // namespace gc
