/*
 * Fetches a day's leaderboard and turns it, with the state of the request, into the view the game
 * shows. Fetch first loads the copy kept in the store, then starts a request if a collector and
 * consent are there; Step takes the reply in a later frame, stores a good one and sorts failures
 * into offline or refused. Both end in Show, which rebuilds the view from the rows, their time and
 * the state.
 */
#include "app/DailyBoard.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

namespace gc {
namespace {

using json = nlohmann::json;

long long WallSeconds() { return static_cast<long long>(std::time(nullptr)); }

std::string ClockText(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[16];
    std::snprintf(s, sizeof s, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return s;
}

// A missing or non-numeric field counts as 0. Reading through double accepts whole and fractional
// JSON numbers alike.
long long Count(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? static_cast<long long>(it->get<double>()) : 0;
}

}  // namespace

DailyBoard::DailyBoard(DailyUploader::Link link, std::unique_ptr<net::HttpPost> http, WithStore withStore, UnixClock now)
    : link_(std::move(link)), http_(std::move(http)), withStore_(std::move(withStore)),
      now_(now ? std::move(now) : UnixClock(WallSeconds)) {
    while (!link_.collector.empty() && link_.collector.back() == '/') link_.collector.pop_back();
}

bool DailyBoard::Parse(const std::string& body, game::DailyBoardView& out) {
    // With exceptions off, bad JSON gives a discarded value that is not an object, so it fails the
    // next check and `out` stays untouched.
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("top") || !j["top"].is_array()) return false;
    out.rows.clear();
    out.players = Count(j, "players");
    for (const json& row : j["top"]) {
        // Rows past the limit are dropped, while `players` still gives the collector's own total.
        if (static_cast<int>(out.rows.size()) >= kMaxRows) break;
        if (row.is_object()) out.rows.push_back(DailyUploader::BoardLine(row));
    }
    const auto you = j.find("you");
    if (you != j.end() && you->is_object()) {
        char line[160];
        // `beaten` is a fraction: 0.25 reads as "BEAT 25%", and a missing one as 0%.
        std::snprintf(line, sizeof line, "YOU  -  RANK %lld OF %lld  -  BEAT %.0f%%", Count(*you, "rank"), out.players,
                      100.0 * (you->contains("beaten") && (*you)["beaten"].is_number() ? (*you)["beaten"].get<double>() : 0.0));
        out.you = line;
    } else {
        out.you = "YOU ARE NOT ON THE BOARD YET";
    }
    return true;
}

void DailyBoard::Fetch(game::DailyDate date) {
    date_ = date.Text();
    have_ = false;
    std::string install = link_.install;
    // The function captures locals by reference and its results are used just below, so
    // `withStore_` must run it before returning.
    withStore_([&] {
        const json kept = json::parse(StoredSettings::GetString(kBoardKey), nullptr, false);
        // The store has one slot for all days, so a board kept for another date is passed over.
        if (kept.is_object() && kept.value("date", "") == date_ && kept.contains("board")) {
            have_ = Parse(kept["board"].dump(), board_);
            at_ = Count(kept, "at");
        }
        if (install.empty()) install = StoredSettings::GetString(DailyUploader::kInstallKey);
    });
    if (link_.collector.empty() || !link_.consent) {
        state_ = State::Off;
    } else if (!http_->Busy()) {
        std::string url = link_.collector + "/v1/daily/" + date_ + "/board";
        // The id goes into the URL only if it is exactly 32 lowercase hex digits, which also means
        // it needs no escaping.
        if (install.size() == 32 && install.find_first_not_of("0123456789abcdef") == std::string::npos)
            url += "?install=" + install;
        http_->StartGet(url, kMaxBytes);
        state_ = State::Asking;
    }
    Show();
}

void DailyBoard::Step() {
    if (!http_->Busy()) return;
    auto reply = http_->TakeReply();
    if (!reply) return;
    // Parsed into a separate view so that a bad reply leaves the board already on show as it was.
    game::DailyBoardView fresh;
    if (reply->status == 200 && !reply->cut && Parse(reply->body, fresh)) {
        board_ = std::move(fresh);
        have_ = true;
        at_ = now_();
        state_ = State::Fresh;
        // Keeps the collector's answer itself rather than the finished rows, so Fetch can put it
        // through the same Parse later.
        const json kept = {{"date", date_}, {"at", at_}, {"board", json::parse(reply->body)}};
        withStore_([&] { StoredSettings::SetString(kBoardKey, kept.dump()); });
        Log::Write("daily: the board of " + date_ + ": " + std::to_string(board_.players) + " players");
    } else if (reply->status == 0 || reply->status == 429 || reply->status >= 500) {
        state_ = State::Offline;
        Log::Write("daily: no board of " + date_ + " (" +
                   (reply->status ? "HTTP " + std::to_string(reply->status) : reply->error.substr(0, 120)) + ")");
        Log::Write("daily: the board of " + date_ + ": offline");
    } else {
        const json err = json::parse(reply->body, nullptr, false);
        why_ = err.is_object() ? err.value("error", std::string()) : std::string();
        // Without a reason in the body the status stands in, for example "HTTP 404".
        if (why_.empty()) why_ = "HTTP " + std::to_string(reply->status);
        why_ = why_.substr(0, 60);
        state_ = State::Refused;
        Log::Write("daily: no board of " + date_ + " (" + why_ + ")");
    }
    Show();
}

void DailyBoard::Show() {
    game::DailyBoardView v;
    if (have_) v = board_;
    v.date = date_;
    const std::string players = std::to_string(v.players) + (v.players == 1 ? " PLAYER" : " PLAYERS");
    switch (state_) {
        case State::Off: v.status = "TURN ON SHARE PLAY STATS TO SEE THE BOARD"; break;
        case State::Asking: v.status = have_ ? "UPDATING..." : "LOADING THE BOARD..."; break;
        case State::Fresh: v.status = players; break;
        case State::Offline:
            v.status = have_ ? "OFFLINE  -  " + players + " AT " + ClockText(at_) + " UTC" : "OFFLINE  -  NO BOARD YET";
            break;
        case State::Refused: v.status = "NO BOARD: " + why_; break;
    }
    // Replaces the text set in the switch: with sharing off, a kept board is still shown, with the
    // time it came.
    if (state_ == State::Off && have_) v.status = "SHARING IS OFF  -  THE BOARD OF " + ClockText(at_) + " UTC";
    // The new view starts from scratch, so the number continues from the old one and differs after
    // every Show.
    v.version = view_.version + 1;
    view_ = std::move(v);
}

}  // namespace gc
