#pragma once
// Where accepted events are kept: one small interface, a backend per database. A backend
// answers for its own schema (the list of statements at the top of its file); a new table or
// query goes there and a method here.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace gc::collector {

enum class EventStatus { Start, Complete, Fail };

struct Event {
    std::int64_t seq = 0;
    std::string utc;  // YYYY-MM-DDTHH:MM:SS.mmmZ, checked
    EventStatus status = EventStatus::Start;
    int level = 0;
    // Empty, or the device's own utc when its clock ran more than a day ahead of ours: `utc` is
    // then our time of receipt (the day the funnel counts it on), and this what the device said.
    std::string deviceUtc;
};

// One request's events, every field already checked.
struct Batch {
    std::string install;  // 32 lowercase hex digits
    std::string build;
    std::string platform;  // "desktop" or "web"
    std::vector<Event> events;
};

struct AppendResult {
    int stored = 0;      // new (install, seq) keys
    int duplicates = 0;  // keys that were already there: a re-sent event is a no-op
};

// One level's counts within a time range. Level 1 has no start events (the game reports a
// start from level 2 on), so "reached" counts installs with any event of the level.
struct LevelCounts {
    int level = 0;
    std::int64_t reached = 0, started = 0, completed = 0, failed = 0;  // distinct installs
    std::int64_t starts = 0, completions = 0, failures = 0;            // events
};

// A half-open range of event times, as stored strings: from <= utc < to. Empty: unbounded.
struct TimeRange {
    std::string from;
    std::string to;
};

// A daily result that re-played to what it claimed, every field checked.
struct DailyEntry {
    std::string date;  // YYYY-MM-DD
    std::string install, build, platform;
    bool won = false;
    int frames = 0;
    double percent = 0;
    std::int64_t score = 0;  // DailyScore: lower ranks higher
};

// An install's place on a day's board.
struct DailyStanding {
    bool found = false;
    DailyEntry entry;            // its best result of the day
    std::int64_t rank = 0;       // 1 + the players with a better score (ties share a rank)
    std::int64_t players = 0;    // everyone with a result that day
    std::int64_t behind = 0;     // players with a worse score
};

// The store could not be reached or could not commit: the caller answers 503 and the client
// sends again later; nothing of the batch is kept.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;
    // All of the batch in one transaction, or nothing (throws StoreUnavailable).
    virtual AppendResult Append(const Batch& batch) = 0;
    virtual std::vector<LevelCounts> CountByLevel(const TimeRange& range) = 0;
    // Keeps the result as the install's best of its day if it is better than the one there
    // (or the first); true when it was kept. One transaction.
    virtual bool KeepDailyBest(const DailyEntry& entry) = 0;
    virtual DailyStanding Standing(const std::string& date, const std::string& install) = 0;
    // The day's best results in board order (score, then who got there first), at most `limit`.
    virtual std::vector<DailyEntry> Board(const std::string& date, int limit) = 0;
    // A cheap round trip to the database; false when it is unavailable.
    virtual bool Ping() = 0;
    // What the logs may say about the store: never a password.
    virtual std::string Describe() const = 0;
};

// "sqlite:PATH" or "postgresql://..." / "postgres://..."; throws std::invalid_argument for an
// unknown scheme. A PostgreSQL server that is down is no error here: calls throw
// StoreUnavailable until it is back.
std::unique_ptr<Store> OpenStore(const std::string& url, int connections);

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections);

const char* StatusName(EventStatus status);

}  // namespace gc::collector
