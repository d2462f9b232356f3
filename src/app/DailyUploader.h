#pragma once
// Sends the day's best tries to the collector's daily board, with their replays, through the
// same HTTP client the analytics use (one request at a time, answered in a later frame). The
// results wait in the daily store's outbox ("daily.outbox", one per day, at most a month)
// until the collector has answered: offline, they go once it is back (capped exponential
// backoff with jitter, at least its Retry-After). Its answer (rank, players, the share beaten,
// the best of the board) is kept in "daily.rank" for the card. Nothing goes unless the player
// said yes to sharing (app.analyticsConsent, as for the analytics) and a collector is known.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/level/DailyChallenge.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpPost.h"

namespace gc {

class DailyUploader : public Subsystem {
public:
    static constexpr const char* kOutboxKey = "daily.outbox";  // {"YYYY-MM-DD": result, ...}
    static constexpr const char* kRankKey = "daily.rank";      // the collector's last answer
    static constexpr const char* kInstallKey = "app.installId";

    struct Link {
        std::string collector;  // base URL; empty: nothing is sent
        std::string install;    // 32 lowercase hex; empty: made once and kept in the daily store
        bool consent = false;
    };
    using Clock = std::function<double()>;

    DailyUploader(Link link, std::unique_ptr<net::HttpPost> http, Clock clock = {});

    // A new best of the day, into the outbox (replacing the day's earlier one).
    static void Enqueue(game::DailyDate date, const game::DailyResult& r, const std::string& replay);
    // Waiting to be sent for that day.
    static bool Pending(game::DailyDate date);
    // The card's line: the collector's rank of the day, or that the result waits, or nothing.
    static std::string RankLine(game::DailyDate date);
    // The best of the board as the collector last answered, one line a player.
    static std::vector<std::string> BoardLines(game::DailyDate date, int rows);
    // One row of a board as the card and the board view show it ("1.  Swift Fox 42  -  665 frames").
    static std::string BoardLine(const nlohmann::json& row);

    void OnFrameEnd(Engine&) override { Step(); }
    void Step();
    // Leaving the daily store (or quitting): the result under way, or the next one waiting, gets
    // up to `seconds` for its answer; what does not go waits for the next daily run.
    void Drain(double seconds);

private:
    void Handle(const net::HttpReply& r);

    Link link_;
    std::unique_ptr<net::HttpPost> http_;
    Clock clock_;
    std::string inFlight_;  // the date being sent
    int failures_ = 0;
    double nextTry_ = 0;
    std::minstd_rand rng_{std::random_device{}()};
};

}  // namespace gc
