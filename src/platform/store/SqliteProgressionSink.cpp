/*
 * Progression events wait in an in-memory queue until a transaction has put them into the events
 * table. Recording appends to the queue and, when a file is open, flushes at once; opening and
 * closing flush too, so a backlog gets further chances. A flush writes the whole queue oldest
 * first and empties it only after COMMIT succeeds, so a failure leaves order and contents intact
 * for the next attempt.
 */
#include "platform/store/SqliteProgressionSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/core/Log.h"

namespace gc {
namespace {

// An existing table is left as it is, so a column change here must also be made in the Layout and
// insert in Open(). AUTOINCREMENT keeps a seq from being reused after its row is deleted.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "utc TEXT NOT NULL, "
    "status TEXT NOT NULL CHECK(status IN ('start','complete','fail')), "
    "name TEXT NOT NULL)";

// Naming the columns makes the prepare fail if one is absent, and the step forces a real read. An
// empty table gives SQLITE_DONE, which passes too.
int ProbeColumns(sqlite3* db) {
    SqliteStatement st;
    int rc = st.Prepare(db, "SELECT seq, utc, status, name FROM events LIMIT 1");
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ISO-8601 UTC with milliseconds, e.g. 2024-05-01T12:34:56.789Z
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // Milliseconds within the second: 1714566896789 % 1000 gives 789.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

}  // namespace

bool SqliteProgressionSink::Open(const std::string& dataDir) {
    Close();
    // A newly opened file gets its own first failure line.
    failing_ = false;
    SqliteFile::Layout layout{"events",
                              kSchema,
                              ProbeColumns,
                              {{"seq", "INTEGER", true}, {"utc", "TEXT"}, {"status", "TEXT"}, {"name", "TEXT"}},
                              "INSERT INTO events(utc, status, name) VALUES('', 'start', '')"};
    if (!file_.Open(dataDir, "events.sqlite", layout, "progression events")) return false;
    sqlite3* db = file_.Handle();
    int rc = insert_.Prepare(db, "INSERT INTO events(utc, status, name) VALUES(?1, ?2, ?3)");
    // IMMEDIATE takes the write lock up front, so another writer's lock shows here and not midway
    // through the inserts.
    if (rc == SQLITE_OK) rc = begin_.Prepare(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = commit_.Prepare(db, "COMMIT");
    if (rc == SQLITE_OK) rc = rollback_.Prepare(db, "ROLLBACK");
    if (rc != SQLITE_OK) {
        Log::Write("store: cannot prepare writes to " + file_.Path() + " (" + sqlite3_errmsg(db) +
                   "); progression events are kept in memory only");
        Close();
        return false;
    }
    Flush();  // events recorded while no file was open
    return true;
}

void SqliteProgressionSink::Close() {
    file_.SetWaiting(true);  // quitting is not a frame: held events may wait for a lock
    if (file_.Handle()) Flush();
    // Statements go before the connection: sqlite3_close_v2 keeps it alive while any remain.
    insert_.Finalize();
    begin_.Finalize();
    commit_.Finalize();
    rollback_.Finalize();
    file_.Close();
}

void SqliteProgressionSink::Record(ProgressionStatus status, std::string_view progressionName) {
    pending_.push_back({UtcNow(), status, std::string(progressionName)});
    if (file_.Handle()) Flush();
    while (pending_.size() > kMaxPending) pending_.pop_front();
}

bool SqliteProgressionSink::Flush() {
    if (pending_.empty()) return true;
    sqlite3* db = file_.Handle();
    sqlite3_stmt* st = insert_.get();
    int rc = begin_.Run();
    std::size_t written = 0;
    if (rc == SQLITE_DONE) {
        for (const Event& e : pending_) {
            std::string_view status = ToString(e.status);
            // SQLITE_STATIC makes no copy; the queue stays untouched until Run() has stepped and
            // cleared the bindings.
            sqlite3_bind_text(st, 1, e.utc.data(), static_cast<int>(e.utc.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, status.data(), static_cast<int>(status.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
            if ((rc = insert_.Run()) != SQLITE_DONE) break;
            ++written;
        }
        if (rc == SQLITE_DONE) rc = commit_.Run();
    }
    if (rc != SQLITE_DONE) {
        // Read before the rollback, which would replace the message.
        std::string why = sqlite3_errmsg(db);
        // Autocommit is on when BEGIN failed or SQLite already rolled back by itself; a ROLLBACK
        // would then be an error.
        if (!sqlite3_get_autocommit(db)) rollback_.Run();
        if (!failing_) {
            failing_ = true;
            Log::Write("store: cannot save progression events to " + file_.Path() + " (" + why +
                       "); keeping them in memory and retrying");
        }
        return false;
    }
    pending_.clear();
    file_.Committed();
    if (failing_) {
        failing_ = false;
        Log::Write("store: progression events saved to " + file_.Path() + " again");
    }
    return true;
}

}  // namespace gc
