/*
 * Queues progression events in memory and writes them to an SQLite table, with one extra row that
 * tracks which of them still need sending. Record stamps an event, queues it and calls Flush,
 * which writes the whole queue in one transaction and empties it once COMMIT has gone through.
 * Open prepares the statements, loads the outbox row into members and then flushes what had queued
 * up without a file. After that the members are the working copy: changes set outboxDirty_, and
 * SaveOutbox writes them back. Close flushes and saves before it finalizes the statements.
 */
#include "platform/store/SqliteProgressionSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <utility>

#include "platform/core/Log.h"

namespace gc {
namespace {

// AUTOINCREMENT never hands out a seq again, even after rows are deleted, so a stored delivered
// mark cannot come to cover a newer event. The outbox declares no key; its single row is addressed
// as rowid 1.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "utc TEXT NOT NULL, "
    "status TEXT NOT NULL CHECK(status IN ('start','complete','fail')), "
    "name TEXT NOT NULL); "
    "CREATE TABLE IF NOT EXISTS outbox("
    "install TEXT NOT NULL, "
    "delivered INTEGER NOT NULL, "
    "sharing INTEGER NOT NULL)";

// One step is enough for both uses: a SELECT fails in Prepare if a column is missing, and an
// INSERT without RETURNING finishes in its first step. An empty table (DONE) is as good as a row.
int StepOnce(sqlite3* db, const char* sql) {
    SqliteStatement st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The events, and the outbox where there is one already (files of earlier builds have none):
// an outbox without our columns makes the file unusable, like an events table would.
int ProbeColumns(sqlite3* db) {
    int rc = StepOnce(db, "SELECT seq, utc, status, name FROM events LIMIT 1");
    if (rc != SQLITE_OK) return rc;
    SqliteStatement exists;
    // SQLite matches table names without case, so a table named Outbox would also make CREATE
    // TABLE IF NOT EXISTS do nothing. NOCASE finds it here, and its columns get checked.
    if ((rc = exists.Prepare(db, "SELECT 1 FROM sqlite_master WHERE name = 'outbox' COLLATE NOCASE")) != SQLITE_OK)
        return rc;
    rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    return StepOnce(db, "SELECT install, delivered, sharing FROM outbox LIMIT 1");
}

// The empty install text of a fresh outbox row fails this test too, which is how OpenOutbox knows
// to draw an id.
bool IsInstallId(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 128 random bits from the system's source; nothing about the player or the device.
std::string NewInstallId() {
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // The zero padding keeps the id at 4 x 8 = 32 digits: a draw of 0x2a gives 0000002a. A
        // shorter id would fail IsInstallId at the next open and be replaced.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(rd()));
        id += part;
    }
    return id;
}

// ISO-8601 UTC with milliseconds, e.g. 2024-05-01T12:34:56.789Z
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // The part below a second: 1714566896789 ms since the epoch leaves 789.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // strftime returned 19, the length without the terminator, so this overwrites the terminator
    // and continues the same string.
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

}  // namespace

bool SqliteProgressionSink::Open(const std::string& dataDir) {
    Close();
    failing_ = false;
    // The last entry is the trial write. Its empty strings pass NOT NULL, since empty is not NULL,
    // and 'start' passes the CHECK.
    SqliteFile::Layout layout{"events",
                              kSchema,
                              ProbeColumns,
                              {{"seq", "INTEGER", true}, {"utc", "TEXT"}, {"status", "TEXT"}, {"name", "TEXT"}},
                              "INSERT INTO events(utc, status, name) VALUES('', 'start', '')"};
    if (!file_.Open(dataDir, "events.sqlite", layout, "progression events")) return false;
    sqlite3* db = file_.Handle();
    int rc = insert_.Prepare(db, "INSERT INTO events(utc, status, name) VALUES(?1, ?2, ?3)");
    // IMMEDIATE takes the write lock at BEGIN, so another writer's lock shows up before any row is
    // inserted.
    if (rc == SQLITE_OK) rc = begin_.Prepare(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = commit_.Prepare(db, "COMMIT");
    if (rc == SQLITE_OK) rc = rollback_.Prepare(db, "ROLLBACK");
    if (rc == SQLITE_OK)
        rc = readAfter_.Prepare(db, "SELECT seq, utc, status, name FROM events WHERE seq > ?1 ORDER BY seq LIMIT ?2");
    if (rc == SQLITE_OK)
        rc = saveOutbox_.Prepare(db, "UPDATE outbox SET install = ?1, delivered = ?2, sharing = ?3 WHERE rowid = 1");
    if (rc != SQLITE_OK) {
        Log::Warn("store: cannot prepare writes to " + file_.Path() + " (" + sqlite3_errmsg(db) +
                   "); progression events are kept in memory only");
        Close();
        return false;
    }
    file_.SetWaiting(true);  // still opening: the outbox's first row may wait for a lock
    const bool outbox = OpenOutbox();
    file_.SetWaiting(false);
    if (!outbox) {
        Close();
        return false;
    }
    // The result is not needed: after a failure the events stay queued, the file stays open and
    // the next Record tries again.
    Flush();  // events recorded while no file was open
    return true;
}

bool SqliteProgressionSink::OpenOutbox() {
    sqlite3* db = file_.Handle();
    install_.clear();
    delivered_ = 0;
    sharing_ = false;
    lastSeq_ = 0;
    // Loads row 1, or creates it, then finds the highest seq. An error at any of these steps lands
    // in rc and makes Open give up the file.
    SqliteStatement row, last;
    int rc = row.Prepare(db, "SELECT install, delivered, sharing FROM outbox WHERE rowid = 1");
    if (rc == SQLITE_OK) rc = sqlite3_step(row.get());
    if (rc == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 0));
        install_ = text ? text : "";
        delivered_ = sqlite3_column_int64(row.get(), 1);
        sharing_ = sqlite3_column_int(row.get(), 2) == 1;
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // A new file, or one from before the outbox: none of its rows has been shared.
        rc = StepOnce(db, "INSERT INTO outbox(rowid, install, delivered, sharing) VALUES(1, '', 0, 0)");
    }
    // max() over an empty table is NULL; ifnull turns that into 0, which lies below the first seq,
    // 1.
    if (rc == SQLITE_OK && (rc = last.Prepare(db, "SELECT ifnull(max(seq), 0) FROM events")) == SQLITE_OK &&
        (rc = sqlite3_step(last.get())) == SQLITE_ROW) {
        lastSeq_ = sqlite3_column_int64(last.get(), 0);
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        Log::Warn("store: cannot read the outbox of " + file_.Path() + " (" + sqlite3_errmsg(db) +
                   "); progression events are kept in memory only");
        return false;
    }
    if (!IsInstallId(install_)) {
        install_ = NewInstallId();
        outboxDirty_ = true;
    }
    // Readiness does not depend on the save below. If that write fails, the id is used from memory
    // and outboxDirty_ stays set for a later try.
    outboxReady_ = true;
    SaveOutbox();
    return true;
}

std::vector<SqliteProgressionSink::StoredEvent> SqliteProgressionSink::ReadAfter(long long seq, std::size_t limit) {
    std::vector<StoredEvent> out;
    if (!outboxReady_ || !file_.Handle()) return out;
    sqlite3_stmt* st = readAfter_.get();
    sqlite3_bind_int64(st, 1, seq);
    sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(limit));
    // sqlite3_column_text comes before sqlite3_column_bytes so that the length is that of the
    // UTF-8 text just fetched. The copy is needed because the next step invalidates the pointer.
    auto text = [st](int c) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back({sqlite3_column_int64(st, 0), text(1), text(2), text(3)});
    // Without the reset, a read stopped before its end would keep its read transaction open.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return out;
}

void SqliteProgressionSink::MarkDelivered(long long seq) {
    if (!outboxReady_ || seq <= delivered_) return;
    delivered_ = seq;
    outboxDirty_ = true;
    SaveOutbox();
}

void SqliteProgressionSink::SetSharing(bool on) {
    if (!outboxReady_) return;
    // Runs for switching on as well as off. With lastSeq_ 120 and delivered_ 80 the mark becomes
    // 120, so sending starts at 121.
    if (lastSeq_ > delivered_) delivered_ = lastSeq_;
    sharing_ = on;
    outboxDirty_ = true;
    SaveOutbox();
}

void SqliteProgressionSink::SaveOutbox() {
    if (!outboxDirty_ || !file_.Handle()) return;
    sqlite3_stmt* st = saveOutbox_.get();
    // SQLITE_STATIC means SQLite does not copy the text, so install_ must not change until the
    // statement has run.
    sqlite3_bind_text(st, 1, install_.data(), static_cast<int>(install_.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, delivered_);
    sqlite3_bind_int(st, 3, sharing_ ? 1 : 0);
    // A lock held elsewhere: the mark stays in memory and goes with the next change.
    if (saveOutbox_.Run() != SQLITE_DONE) return;
    outboxDirty_ = false;
    file_.Committed();
}

void SqliteProgressionSink::Close() {
    file_.SetWaiting(true);  // quitting is not a frame: held events may wait for a lock
    if (file_.Handle()) Flush();
    SaveOutbox();
    outboxReady_ = false;
    // Statements go before the connection, because sqlite3_close refuses to close one that still
    // has unfinalized statements.
    insert_.Finalize();
    readAfter_.Finalize();
    saveOutbox_.Finalize();
    begin_.Finalize();
    commit_.Finalize();
    rollback_.Finalize();
    file_.Close();
}

void SqliteProgressionSink::Record(ProgressionStatus status, std::string_view progressionName) {
    // The time is taken here rather than in Flush, so an event written after several retries still
    // carries the moment it happened.
    pending_.push_back({UtcNow(), status, std::string(progressionName)});
    if (file_.Handle()) Flush();
    while (pending_.size() > kMaxPending) pending_.pop_front();
}

bool SqliteProgressionSink::Flush() {
    if (pending_.empty()) return true;
    sqlite3* db = file_.Handle();
    sqlite3_stmt* st = insert_.get();
    // A failed BEGIN skips the inserts and goes straight to the failure branch with the queue
    // untouched.
    int rc = begin_.Run();
    std::size_t written = 0;
    if (rc == SQLITE_DONE) {
        for (const Event& e : pending_) {
            std::string_view status = ToString(e.status);
            sqlite3_bind_text(st, 1, e.utc.data(), static_cast<int>(e.utc.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, status.data(), static_cast<int>(status.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
            if ((rc = insert_.Run()) != SQLITE_DONE) break;
            ++written;
        }
        if (rc == SQLITE_DONE) rc = file_.CountCommit();
        if (rc == SQLITE_DONE) rc = commit_.Run();
    }
    if (rc != SQLITE_DONE) {
        // Copied before the rollback, which would replace the connection's error message.
        std::string why = sqlite3_errmsg(db);
        // Autocommit is off only inside a transaction. It is on if BEGIN failed or SQLite already
        // rolled back by itself, and then there is nothing to undo.
        if (!sqlite3_get_autocommit(db)) rollback_.Run();
        // One warning per run of failures; failing_ is cleared by the next successful flush, which
        // logs the recovery.
        if (!failing_) {
            failing_ = true;
            Log::Warn("store: cannot save progression events to " + file_.Path() + " (" + why +
                       "); keeping them in memory and retrying");
        }
        return false;
    }
    // Clearing waits for COMMIT: a failed flush has its rows rolled back and the queue whole, so
    // the retry neither loses nor doubles events.
    pending_.clear();
    // seq is the table's rowid, so the last insert's rowid is the highest seq: three events after
    // seq 10 leave 13.
    lastSeq_ = sqlite3_last_insert_rowid(db);
    file_.Committed();
    if (failing_) {
        failing_ = false;
        Log::Warn("store: progression events saved to " + file_.Path() + " again");
    }
    return true;
}

}  // namespace gc
