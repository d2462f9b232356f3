#include "platform/store/SqliteFile.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/SqliteStatement.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

bool IsBrokenCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // our SQL is fixed, so this means the file has other tables/columns
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
            return true;
        default:
            return false;
    }
}

// Runs one statement to the end; `first` receives column 0 of the first row, if any.
int RunToEnd(sqlite3* db, std::string_view sql, std::string* first) {
    SqliteStatement st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    bool gotRow = false;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (first && !gotRow) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            *first = text ? text : "";
        }
        gotRow = true;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Reason(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : "";
    if (msg.empty() || msg == "not an error") msg = sqlite3_errstr(rc);
    return msg;
}

// integrity_check reports one problem per line; the log gets one line, and not a long one.
void OneLine(std::string& s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > 160) s = s.substr(0, 157) + "...";
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

std::string SqliteFile::MoveAside(const std::string& path) {
    std::string base = path + ".broken-" + UtcStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return "";
    // The journal files belong to the damaged file; a stale -wal could otherwise be replayed
    // into the fresh one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignore;
        if (fs::exists(path + suffix, ignore)) fs::rename(path + suffix, target + suffix, ignore);
    }
    return target;
}

SqliteFile::Outcome SqliteFile::TryOpen(const Layout& layout, std::string& why) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        why = Reason(db_, code);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return IsBrokenCode(code) ? Outcome::Broken : Outcome::Unusable;
    };
    if (rc != SQLITE_OK) {
        why = Reason(db_, rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return Outcome::Unusable;  // cannot even open: a permissions problem, not a bad file
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // Until the file has passed, closing must not checkpoint: that would write into a damaged
    // file and delete its -wal, and both are to be kept as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Check before anything writes (switching to WAL rewrites the header).
    // integrity_check, not quick_check: only it sees an index that disagrees with its table, and
    // the upsert relies on the key index to keep one row per key. A settings file is small.
    std::string check;
    if ((rc = RunToEnd(db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        why = "integrity_check: " + check;
        return Outcome::Broken;
    }
    // An existing table is read before anything is written, so a file with someone else's
    // columns goes aside exactly as it was found.
    std::string found;
    std::string lookup = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
                         std::string(layout.table) + "'";
    if ((rc = RunToEnd(db_, lookup, &found)) != SQLITE_OK) return fail(rc);
    const bool hadTable = found != "0";
    if (hadTable && layout.load && (rc = layout.load(db_)) != SQLITE_OK) return fail(rc);

    std::string mode;
    if ((rc = RunToEnd(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if ((rc = RunToEnd(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return fail(rc);
    std::string schema(layout.schema);
    if ((rc = sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if (!hadTable && layout.load && (rc = layout.load(db_)) != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Outcome::Ok;
}

bool SqliteFile::Open(const std::string& dataDir, const std::string& fileName, const Layout& layout,
                      std::string_view what) {
    Close();
    const fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    path_ = (dir / fileName).string();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        Log::Write("store: cannot use data directory " + dir.string() + " (" +
                   (ec ? ec.message() : std::string("not a directory")) + "); " + std::string(what) +
                   " are kept in memory only");
        return false;
    }

    std::string why;
    Outcome outcome = TryOpen(layout, why);
    OneLine(why);
    if (outcome == Outcome::Broken) {
        std::string aside = MoveAside(path_);
        if (aside.empty()) {
            Log::Write("store: " + path_ + " is not a valid store (" + why +
                       ") and cannot be moved aside; " + std::string(what) + " are kept in memory only");
            return false;
        }
        Log::Write("store: " + path_ + " is not a valid store (" + why + "); moved to " + aside +
                   ", starting fresh");
        outcome = TryOpen(layout, why);
        OneLine(why);
        if (outcome == Outcome::Ok) return true;
        // The fresh file failing too is a directory problem; fall through to one more line.
    }
    if (outcome != Outcome::Ok) {
        Log::Write("store: cannot open " + path_ + " (" + why + "); " + std::string(what) +
                   " are kept in memory only");
        return false;
    }
    return true;
}

void SqliteFile::Close() {
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

}  // namespace gc
