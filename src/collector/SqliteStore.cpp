// The embedded store: one SQLite file in WAL mode. Writes go through one connection, one
// transaction a batch; the funnel reads on a connection of its own, beside the writer.

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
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
    " PRIMARY KEY(install, seq)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS events_by_time ON events(utc)",
};

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(st_); }
    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr); }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

class Connection {
public:
    ~Connection() { sqlite3_close_v2(db_); }
    sqlite3* db_ = nullptr;
};

class SqliteStore final : public Store {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {
        Open(writer_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        Exec(writer_, "PRAGMA journal_mode=WAL");
        // FULL: a commit answered 200 survives a power cut, not only a killed process.
        Exec(writer_, "PRAGMA synchronous=FULL");
        for (const char* sql : kSchema) Exec(writer_, sql);
        Prepare(writer_, insert_,
                "INSERT INTO events(install, seq, utc, status, level, build, platform) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT DO NOTHING");
        Prepare(writer_, begin_, "BEGIN IMMEDIATE");
        Prepare(writer_, commit_, "COMMIT");
        Prepare(writer_, rollback_, "ROLLBACK");
        Open(reader_, SQLITE_OPEN_READONLY);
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
        Pending mine;
        mine.batch = &batch;
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&mine);
        while (!mine.done) {
            if (leading_) {
                groupDone_.wait(lock);
                continue;
            }
            leading_ = true;
            std::size_t n = std::min(queue_.size(), kMaxGroup);
            std::vector<Pending*> group(queue_.begin(), queue_.begin() + static_cast<long>(n));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
            lock.unlock();
            WriteGroup(group);
            lock.lock();
            for (Pending* p : group) p->done = true;
            leading_ = false;
            groupDone_.notify_all();
        }
        if (mine.error) std::rethrow_exception(mine.error);
        return mine.result;
    }

    std::vector<LevelCounts> CountByLevel(const TimeRange& range) override {
        std::lock_guard lock(readMutex_);
        sqlite3_stmt* st = count_.get();
        sqlite3_reset(st);
        std::string from = range.from, to = range.to.empty() ? std::string("\x7f") : range.to;
        sqlite3_bind_text(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
        std::vector<LevelCounts> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            LevelCounts row;
            row.level = sqlite3_column_int(st, 0);
            std::int64_t* out[] = {&row.reached, &row.started, &row.completed, &row.failed,
                                   &row.starts, &row.completions, &row.failures};
            for (int i = 0; i < 7; ++i) *out[i] = sqlite3_column_int64(st, i + 1);
            rows.push_back(row);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) Fail(reader_, "reading the funnel");
        return rows;
    }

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
    static constexpr std::size_t kMaxGroup = 64;

    void WriteGroup(const std::vector<Pending*>& group) {
        try {
            Step(begin_, writer_);
        } catch (...) {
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
                    Step(insert_, writer_);
                    if (sqlite3_changes(writer_.db_) > 0) {
                        ++p->result.stored;
                    } else {
                        ++p->result.duplicates;
                    }
                }
            }
            Step(commit_, writer_);
        } catch (...) {
            sqlite3_reset(rollback_.get());
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
            for (Pending* p : group) p->error = std::current_exception();
        }
    }

    [[noreturn]] void Fail(const Connection& c, const std::string& what) const {
        throw StoreUnavailable("sqlite " + what + ": " + (c.db_ ? sqlite3_errmsg(c.db_) : "no connection"));
    }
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
    void Step(Statement& st, Connection& c) {
        int rc = sqlite3_step(st.get());
        sqlite3_reset(st.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(c, "writing");
    }

    std::string path_;
    std::mutex queueMutex_, readMutex_;
    std::condition_variable groupDone_;
    std::vector<Pending*> queue_;
    bool leading_ = false;
    Connection writer_, reader_;
    Statement insert_, begin_, commit_, rollback_, count_, ping_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace gc::collector
