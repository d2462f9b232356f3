// The embedded store: one SQLite file in WAL mode. Writes go through one connection, one
// transaction a batch; the funnel reads on a connection of its own, beside the writer.

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <cstdint>
#include <mutex>
#include <vector>
#include <string>

#include "collector/Store.h"

namespace gc::collector {
namespace {

// The schema, created on open; new tables go here (IF NOT EXISTS: a file made by an older
// collector gains them).
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events("
    " install TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"
    " utc TEXT NOT NULL,"
    " status TEXT NOT NULL CHECK(status IN ('start','complete','fail')),"
    " level INTEGER NOT NULL,"
    " build TEXT NOT NULL,"
    " platform TEXT NOT NULL,"
    " device_utc TEXT,"  // the device's time when its clock ran over a day ahead (utc: ours at receipt)
    " PRIMARY KEY(install, seq)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS events_by_time ON events(utc)",
    // Each install's best re-played result of each day.
    "CREATE TABLE IF NOT EXISTS daily("
    " date TEXT NOT NULL,"
    " install TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " won INTEGER NOT NULL,"
    " frames INTEGER NOT NULL,"
    " percent REAL NOT NULL,"
    " build TEXT NOT NULL,"
    " platform TEXT NOT NULL,"
    " received INTEGER NOT NULL,"
    " PRIMARY KEY(date, install)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS daily_by_score ON daily(date, score, received)",
};

// Owns one prepared statement. Copying is off because two owners would finalize the same handle
// twice; finalizing the null handle of a statement never prepared does nothing.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(st_); }
    // The persistent flag tells SQLite the statement will be kept and reused for a long time. Call
    // this once per object: a second call would overwrite the handle without finalizing the first.
    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr); }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Closes on destruction even when opening failed, since SQLite usually hands back a handle then
// too, to carry the error message.
class Connection {
public:
    ~Connection() { sqlite3_close_v2(db_); }
    sqlite3* db_ = nullptr;
};

// Two connections, each kept to one thread at a time in its own way. The writer belongs to
// whichever thread has set leading_, so queueMutex_ need not be held during disk work; the reader
// and its statements are used under readMutex_. WAL lets the two work side by side.
class SqliteStore final : public Store {
public:
    // The order matters: the tables must exist before statements naming them can be prepared. If
    // any step throws, the members already built close what was opened.
    explicit SqliteStore(std::string path) : path_(std::move(path)) {
        Open(writer_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        Exec(writer_, "PRAGMA journal_mode=WAL");
        // FULL: a commit answered 200 survives a power cut, not only a killed process.
        Exec(writer_, "PRAGMA synchronous=FULL");
        for (const char* sql : kSchema) Exec(writer_, sql);
        // A store made by an earlier collector gets the column.
        bool hasDeviceUtc = false;
        {
            // The inner block finalizes this query before the ALTER below, so no half-read SELECT
            // is open on the connection while the table changes. CREATE TABLE IF NOT EXISTS leaves
            // an existing table as it is, so the column has to be added separately.
            Statement column;
            Prepare(writer_, column, "SELECT 1 FROM pragma_table_info('events') WHERE name = 'device_utc'");
            hasDeviceUtc = sqlite3_step(column.get()) == SQLITE_ROW;
        }
        if (!hasDeviceUtc) Exec(writer_, "ALTER TABLE events ADD COLUMN device_utc TEXT");
        // A row with the same install and seq is skipped without an error, which makes sending a
        // batch again harmless. DO NOTHING covers only uniqueness: a broken CHECK or NOT NULL
        // still fails the statement, and with it the group.
        Prepare(writer_, insert_,
                "INSERT INTO events(install, seq, utc, status, level, build, platform, device_utc) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT DO NOTHING");
        // IMMEDIATE takes the write lock at once, so a clash with another process shows up here,
        // before any row is written, and not halfway through the group.
        Prepare(writer_, begin_, "BEGIN IMMEDIATE");
        Prepare(writer_, commit_, "COMMIT");
        Prepare(writer_, rollback_, "ROLLBACK");
        // Lower scores are better. With 120 stored, 110 replaces the whole row, while 130 or
        // another 120 changes nothing, so a tie keeps its earlier received time. That time is in
        // Unix milliseconds: days since Julian day 2440587.5, the Unix epoch, times 86400000.
        Prepare(writer_, keepDaily_,
                "INSERT INTO daily(date, install, score, won, frames, percent, build, platform, received) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)) "
                "ON CONFLICT(date, install) DO UPDATE SET score = excluded.score, won = excluded.won, "
                "frames = excluded.frames, percent = excluded.percent, build = excluded.build, "
                "platform = excluded.platform, received = excluded.received WHERE excluded.score < daily.score");
        // Opened after the writer because a read-only connection can't create the file or the
        // tables its statements need.
        Open(reader_, SQLITE_OPEN_READONLY);
        Prepare(reader_, mine_,
                "SELECT score, won, frames, percent, build, platform FROM daily WHERE date = ?1 AND install = ?2");
        // A comparison yields 0 or 1, so each SUM counts rows. For scores 90, 100, 100, 120 and ?2
        // = 100 it gives 1, 1 and 4. SUM over no rows is NULL, hence the COALESCE.
        Prepare(reader_, around_,
                "SELECT COALESCE(SUM(score < ?2), 0), COALESCE(SUM(score > ?2), 0), COUNT(*) FROM daily WHERE date = ?1");
        // Equal scores are listed by who came first, then by install, so the order is the same on
        // every read.
        Prepare(reader_, board_,
                "SELECT install, score, won, frames, percent, build, platform FROM daily WHERE date = ?1 "
                "ORDER BY score, received, install LIMIT ?2");
        // The first four counts are installs, the last three events: an install that fails level 4
        // three times adds 1 to the one and 3 to the other. A CASE without ELSE gives NULL, which
        // COUNT skips. The range includes its start and excludes its end.
        Prepare(reader_, count_,
                "SELECT level, COUNT(DISTINCT install),"
                " COUNT(DISTINCT CASE WHEN status = 'start' THEN install END),"
                " COUNT(DISTINCT CASE WHEN status = 'complete' THEN install END),"
                " COUNT(DISTINCT CASE WHEN status = 'fail' THEN install END),"
                " SUM(CASE WHEN status = 'start' THEN 1 ELSE 0 END),"
                " SUM(CASE WHEN status = 'complete' THEN 1 ELSE 0 END),"
                " SUM(CASE WHEN status = 'fail' THEN 1 ELSE 0 END) FROM events "
                "WHERE utc >= ?1 AND utc < ?2 GROUP BY level ORDER BY level");
        Prepare(reader_, ping_, "SELECT 1");
    }

    // Group commit: a batch that arrives while a commit is under way waits for it, and the
    // waiting batches then go together in the next transaction, one fsync for all of them.
    // Each is answered only after the commit that holds it; if it fails, all of its batches
    // fail and none is kept.
    AppendResult Append(const Batch& batch) override {
        // Lives on this thread's stack while the queue holds only a pointer to it, so the method
        // must not return before done is set.
        Pending mine;
        mine.batch = &batch;
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&mine);
        // Any waiting thread may lead, and not always for its own batch. With 70 queued, the first
        // group takes 64; the leader goes on looping if its own batch is among the other 6.
        while (!mine.done) {
            if (leading_) {
                groupDone_.wait(lock);
                continue;
            }
            leading_ = true;
            std::size_t n = std::min(queue_.size(), kMaxGroup);
            std::vector<Pending*> group(queue_.begin(), queue_.begin() + static_cast<long>(n));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
            // Unlocked during the write so new batches can queue up and form the next group.
            lock.unlock();
            WriteGroup(group);
            lock.lock();
            // Set under the lock, after WriteGroup has filled in result and error, so a thread
            // that sees done also sees both.
            for (Pending* p : group) p->done = true;
            leading_ = false;
            // Wakes everyone: the finished batches, those still queued, one of which leads next,
            // and a KeepDailyBest waiting its turn.
            groupDone_.notify_all();
        }
        if (mine.error) std::rethrow_exception(mine.error);
        return mine.result;
    }

    std::vector<LevelCounts> CountByLevel(const TimeRange& range) override {
        std::lock_guard lock(readMutex_);
        sqlite3_stmt* st = count_.get();
        sqlite3_reset(st);
        // An empty end means no upper limit: 0x7f sorts after every digit and ASCII letter, so
        // times written as text fall below it.
        std::string from = range.from, to = range.to.empty() ? std::string("\x7f") : range.to;
        sqlite3_bind_text(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
        std::vector<LevelCounts> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            LevelCounts row;
            row.level = sqlite3_column_int(st, 0);
            // Must follow the column order of count_, from column 1 on.
            std::int64_t* out[] = {&row.reached, &row.started, &row.completed, &row.failed,
                                   &row.starts, &row.completions, &row.failures};
            for (int i = 0; i < 7; ++i) *out[i] = sqlite3_column_int64(st, i + 1);
            rows.push_back(row);
        }
        // Ends the read on failure too; a statement left half-read would hold its old snapshot and
        // keep the WAL from being fully checkpointed. rc still holds the outcome of the last step.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) Fail(reader_, "reading the funnel");
        return rows;
    }

    bool KeepDailyBest(const DailyEntry& e) override {
        // The writer's connection is the leader's: wait for the group under way, lead alone.
        {
            std::unique_lock lock(queueMutex_);
            groupDone_.wait(lock, [&] { return !leading_; });
            leading_ = true;
        }
        // Gives up the lead even when the write throws; otherwise every later Append and
        // KeepDailyBest would wait forever.
        struct Release {
            SqliteStore* s;
            ~Release() {
                std::lock_guard lock(s->queueMutex_);
                s->leading_ = false;
                s->groupDone_.notify_all();
            }
        } release{this};
        sqlite3_stmt* st = keepDaily_.get();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, e.date.data(), static_cast<int>(e.date.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, e.install.data(), static_cast<int>(e.install.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, e.score);
        sqlite3_bind_int(st, 4, e.won ? 1 : 0);
        sqlite3_bind_int(st, 5, e.frames);
        sqlite3_bind_double(st, 6, e.percent);
        sqlite3_bind_text(st, 7, e.build.data(), static_cast<int>(e.build.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 8, e.platform.data(), static_cast<int>(e.platform.size()), SQLITE_STATIC);
        Step(keepDaily_, writer_);  // one statement: its own transaction
        // Zero changes means the stored score was as good or better. The count belongs to the
        // connection, so it is read before release lets another writer in.
        return sqlite3_changes(writer_.db_) > 0;
    }

    DailyStanding Standing(const std::string& date, const std::string& install) override {
        std::lock_guard lock(readMutex_);
        DailyStanding out;
        // One read transaction: the counts and the row agree.
        Exec(reader_, "BEGIN");
        try {
            sqlite3_stmt* st = mine_.get();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, install.data(), static_cast<int>(install.size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                out.found = true;
                // Copied out before the reset, which invalidates the column pointers.
                out.entry = Row(st, date, install, 0);
            } else if (rc != SQLITE_DONE) {
                sqlite3_reset(st);
                Fail(reader_, "reading the board");
            }
            sqlite3_reset(st);
            st = around_.get();
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
            // Without a result of its own, the install ranks behind everyone: with four players on
            // the day, rank is 5 and behind is 0.
            sqlite3_bind_int64(st, 2, out.found ? out.entry.score : INT64_MAX);
            if (sqlite3_step(st) != SQLITE_ROW) {
                sqlite3_reset(st);
                Fail(reader_, "reading the board");
            }
            // Only strictly better scores count, so ties share a rank.
            out.rank = sqlite3_column_int64(st, 0) + 1;
            out.behind = sqlite3_column_int64(st, 1);
            out.players = sqlite3_column_int64(st, 2);
            sqlite3_reset(st);
        } catch (...) {
            // Without this the reader would stay inside the transaction and the next BEGIN would
            // fail. Its own result is ignored so that the first error is the one reported.
            sqlite3_exec(reader_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        Exec(reader_, "COMMIT");
        return out;
    }

    // The date is already known, so the query leaves it out and Row gets it passed in. SQLite
    // takes a negative limit as no limit.
    std::vector<DailyEntry> Board(const std::string& date, int limit) override {
        std::lock_guard lock(readMutex_);
        sqlite3_stmt* st = board_.get();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, limit);
        std::vector<DailyEntry> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::string install = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rows.push_back(Row(st, date, install, 1));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) Fail(reader_, "reading the board");
        return rows;
    }

    // Reports failure as false and doesn't throw. It shares readMutex_, so it waits for a funnel
    // or board read under way.
    bool Ping() override {
        std::lock_guard lock(readMutex_);
        sqlite3_reset(ping_.get());
        int rc = sqlite3_step(ping_.get());
        sqlite3_reset(ping_.get());
        return rc == SQLITE_ROW;
    }

    std::string Describe() const override { return "sqlite:" + path_; }

private:
    struct Pending {
        const Batch* batch = nullptr;
        AppendResult result{};
        std::exception_ptr error;
        bool done = false;
    };
    // Bounds how long one transaction holds the write lock and how many batches fail together.
    static constexpr std::size_t kMaxGroup = 64;

    // Called by the leader without queueMutex_. Errors go into each Pending and are not thrown, so
    // Append always gets to mark the group done and pass on the lead.
    void WriteGroup(const std::vector<Pending*>& group) {
        try {
            Step(begin_, writer_);
        } catch (...) {
            // No transaction was opened, so there is nothing to roll back.
            for (Pending* p : group) p->error = std::current_exception();
            return;
        }
        try {
            sqlite3_stmt* st = insert_.get();
            for (Pending* p : group) {
                const Batch& batch = *p->batch;
                p->result = {};
                for (const Event& e : batch.events) {
                    sqlite3_bind_text(st, 1, batch.install.data(), static_cast<int>(batch.install.size()), SQLITE_STATIC);
                    sqlite3_bind_int64(st, 2, e.seq);
                    sqlite3_bind_text(st, 3, e.utc.data(), static_cast<int>(e.utc.size()), SQLITE_STATIC);
                    sqlite3_bind_text(st, 4, StatusName(e.status), -1, SQLITE_STATIC);
                    sqlite3_bind_int(st, 5, e.level);
                    sqlite3_bind_text(st, 6, batch.build.data(), static_cast<int>(batch.build.size()), SQLITE_STATIC);
                    sqlite3_bind_text(st, 7, batch.platform.data(), static_cast<int>(batch.platform.size()), SQLITE_STATIC);
                    // Bindings survive a reset, so without the explicit NULL an event would
                    // inherit the device time of the one before it.
                    if (e.deviceUtc.empty()) sqlite3_bind_null(st, 8);
                    else sqlite3_bind_text(st, 8, e.deviceUtc.data(), static_cast<int>(e.deviceUtc.size()), SQLITE_STATIC);
                    Step(insert_, writer_);
                    // A skipped row reports zero changes. A batch with seq 5, 6 and 7 where 6 is
                    // already stored gives 2 stored and 1 duplicate.
                    if (sqlite3_changes(writer_.db_) > 0) {
                        ++p->result.stored;
                    } else {
                        ++p->result.duplicates;
                    }
                }
            }
            Step(commit_, writer_);
        } catch (...) {
            // The result is ignored: after some errors, such as a full disk, SQLite may have
            // rolled back by itself, and then this fails harmlessly. The counts gathered so far
            // don't matter, as Append rethrows before returning them.
            sqlite3_reset(rollback_.get());
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
            for (Pending* p : group) p->error = std::current_exception();
        }
    }

    // Reads the connection's latest error, so call it before anything else runs on that
    // connection. The handle is null when SQLite couldn't even allocate it.
    [[noreturn]] void Fail(const Connection& c, const std::string& what) const {
        throw StoreUnavailable("sqlite " + what + ": " + (c.db_ ? sqlite3_errmsg(c.db_) : "no connection"));
    }
    // NOMUTEX turns off SQLite's own locking on the connection, so the locks in this class are
    // what keeps threads apart.
    void Open(Connection& c, int flags) {
        if (sqlite3_open_v2(path_.c_str(), &c.db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            Fail(c, "opening " + path_);
        // Another process on the same file (a second collector, a backup) holds the lock briefly.
        sqlite3_busy_timeout(c.db_, 5000);
    }
    void Exec(Connection& c, const char* sql) {
        if (sqlite3_exec(c.db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(c, "setting up");
    }
    void Prepare(Connection& c, Statement& st, const char* sql) {
        if (st.Prepare(c.db_, sql) != SQLITE_OK) Fail(c, "preparing");
    }
    // For statements whose rows aren't needed. It resets before it throws, so the statement can be
    // bound and run again after a failure; the reset keeps the error message for Fail.
    void Step(Statement& st, Connection& c) {
        int rc = sqlite3_step(st.get());
        sqlite3_reset(st.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(c, "writing");
    }

    // score, won, frames, percent, build, platform from column `at` on.
    static DailyEntry Row(sqlite3_stmt* st, const std::string& date, const std::string& install, int at) {
        DailyEntry e;
        e.date = date;
        e.install = install;
        e.score = sqlite3_column_int64(st, at);
        e.won = sqlite3_column_int(st, at + 1) != 0;
        e.frames = sqlite3_column_int(st, at + 2);
        e.percent = sqlite3_column_double(st, at + 3);
        // The schema declares both text columns NOT NULL, so there is a string to copy.
        e.build = reinterpret_cast<const char*>(sqlite3_column_text(st, at + 4));
        e.platform = reinterpret_cast<const char*>(sqlite3_column_text(st, at + 5));
        return e;
    }

    std::string path_;
    // queueMutex_ guards queue_, leading_ and each Pending's done; readMutex_ guards reader_ and
    // the statements prepared on it.
    std::mutex queueMutex_, readMutex_;
    std::condition_variable groupDone_;
    std::vector<Pending*> queue_;
    bool leading_ = false;
    // Declared before the statements, so destroyed after them: each statement is finalized while
    // its connection is still open.
    Connection writer_, reader_;
    Statement insert_, begin_, commit_, rollback_, count_, ping_, keepDaily_, mine_, around_, board_;
};

}  // namespace

// Throws StoreUnavailable when the file can't be opened or set up, so a returned store has its
// schema and all its statements ready.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace gc::collector
