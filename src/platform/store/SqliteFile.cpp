#include "platform/store/SqliteFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteStatement.h"
#include "platform/store/StoreBackend.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

// Start-up and quitting may wait for another program's lock; frames never do.
constexpr int kOpenWaitMs = 5000;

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

// A file is someone else's program as much as ours: its triggers and views could run any SQL
// on our writes (a trigger bomb fills the disk), so neither ever runs, and the schema is not
// trusted to call functions with side effects.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
}

// Why the owner's table cannot be used as it is, or "" (also when there is no such table yet:
// `isTable` says whether there is). `rc` gets a sqlite code when the check itself could not run.
std::string SchemaProblem(sqlite3* db, const SqliteFile::Layout& layout, int& rc, bool& isTable) {
    rc = SQLITE_OK;
    isTable = false;
    SqliteStatement kind;
    if ((rc = kind.Prepare(db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type <> 'index'")) !=
        SQLITE_OK)
        return "";
    sqlite3_bind_text(kind.get(), 1, layout.table.data(), static_cast<int>(layout.table.size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(kind.get())) == SQLITE_ROW) {
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(kind.get(), 0));
        if (type == "table") isTable = true;
        else if (type != "trigger") {
            rc = SQLITE_OK;
            return std::string(layout.table) + " is a " + type + ", not a table";
        }
    }
    if (rc != SQLITE_DONE) return "";
    rc = SQLITE_OK;
    if (!isTable || layout.columns.empty()) return "";

    SqliteStatement info;
    const std::string sql = "PRAGMA table_xinfo(\"" + std::string(layout.table) + "\")";
    if ((rc = info.Prepare(db, sql)) != SQLITE_OK) return "";
    size_t n = 0;
    std::string problem;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        auto text = [&](int c) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), c));
            return std::string(t ? t : "");
        };
        const std::string name = text(1), type = text(2);
        const bool pk = sqlite3_column_int(info.get(), 5) != 0, hidden = sqlite3_column_int(info.get(), 6) != 0;
        if (problem.empty()) {
            if (n >= layout.columns.size() || hidden) {
                problem = "column " + name + " is not one of the store's";
            } else {
                const SqliteFile::Column& want = layout.columns[n];
                if (!SameLetters(name, want.name) || !SameLetters(type, want.type) || pk != want.primaryKey)
                    problem = "column " + name + (type.empty() ? "" : " " + type) + (pk ? " (key)" : "") +
                              " where the store needs " + std::string(want.name) +
                              (want.type.empty() ? "" : " " + std::string(want.type)) + (want.primaryKey ? " (key)" : "");
            }
        }
        ++n;
    }
    if (rc != SQLITE_DONE) return "";
    rc = SQLITE_OK;
    if (problem.empty() && n != layout.columns.size()) problem = "the table lacks columns of the store's";
    return problem.empty() ? "" : std::string(layout.table) + ": " + problem;
}

// Runs the owner's probe write and takes it back. A refusal that comes from the table (a
// constraint, a type, a missing key index) makes the table unusable; a lock, a read-only file
// or a full disk says nothing about it.
bool ProbeRefused(sqlite3* db, const SqliteFile::Layout& layout, std::string& why) {
    if (layout.probe.empty()) return false;
    if (sqlite3_exec(db, "SAVEPOINT store_probe", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    SqliteStatement st;
    int rc = st.Prepare(db, layout.probe);
    if (rc == SQLITE_OK) rc = st.Run();
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    why = rc != SQLITE_OK ? sqlite3_errmsg(db) : "";
    st.Finalize();
    sqlite3_exec(db, "ROLLBACK TO store_probe", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE store_probe", nullptr, nullptr, nullptr);
    switch (rc & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
            why = std::string(layout.table) + " refuses the store's writes: " + why;
            return true;
        default:
            return false;
    }
}

// Whether this process may write the file and the journal files it needs: in a read-only
// folder an existing file may still be writable, but a missing one cannot be made. SQLite
// opens such a store "for writing" and fails only at the first commit (a -shm left by a killed
// run lets it read the WAL without making anything).
bool CanWrite(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const bool folder = access((dir.empty() ? fs::path(".") : dir).c_str(), W_OK) == 0;
    std::vector<std::string> files = {path};
    if (std::string_view(store::JournalMode()) == "WAL") files.insert(files.end(), {path + "-wal", path + "-shm"});
    else files.push_back(path + "-journal");
    for (const std::string& file : files) {
        if (access(file.c_str(), F_OK) == 0) {
            if (access(file.c_str(), W_OK) != 0) return false;
        } else if (!folder) {
            return false;
        }
    }
    return true;
}

// A URI that opens `path` as an immutable file: read as it is, without its -wal and -shm.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {  // the URI's own characters, escaped
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// The stamp (application_id) and the commit count (user_version) as a database shows them.
bool HeaderOf(sqlite3* db, std::uint32_t& stamp, std::uint32_t& commits) {
    std::string a, v;
    if (RunToEnd(db, "PRAGMA application_id", &a) != SQLITE_OK || RunToEnd(db, "PRAGMA user_version", &v) != SQLITE_OK)
        return false;
    stamp = static_cast<std::uint32_t>(std::strtoll(a.c_str(), nullptr, 10));
    commits = static_cast<std::uint32_t>(std::strtoll(v.c_str(), nullptr, 10));
    return true;
}

// Every row of the owner's table as text, "" when it cannot be read.
std::string RowsOf(sqlite3* db, std::string_view table) {
    SqliteStatement st;
    if (st.Prepare(db, "SELECT * FROM \"" + std::string(table) + "\" ORDER BY 1") != SQLITE_OK) return "";
    std::string out;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
            out.append(t ? t : "\x01null").push_back('\x1f');
        }
        out.push_back('\x1e');
    }
    return out;
}

// Opens read-only, hardened, runs `use`, closes.
template <class F>
bool Peek(const std::string& name, int flags, F use) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, kOpenWaitMs);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Harden(db);
        ok = use(db);
    }
    sqlite3_close_v2(db);
    return ok;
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
    if (!CanWrite(path_)) {
        why = "the folder or the file is read-only";
        return Outcome::Unusable;
    }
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
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    // Until the file has passed, closing must not checkpoint: that would write into a damaged
    // file and delete its -wal, and both are to be kept as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Harden(db_);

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
    // An existing table is checked and read before anything is written, so a file with
    // someone else's columns goes aside exactly as it was found.
    bool hadTable = false;
    std::string problem = SchemaProblem(db_, layout, rc, hadTable);
    if (rc != SQLITE_OK) return fail(rc);
    if (!problem.empty() || (hadTable && ProbeRefused(db_, layout, problem))) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        why = problem;
        return Outcome::Broken;
    }
    if (hadTable && layout.load && (rc = layout.load(db_)) != SQLITE_OK) return fail(rc);

    std::string mode;
    if ((rc = RunToEnd(db_, std::string("PRAGMA journal_mode=") + store::JournalMode(), &mode)) != SQLITE_OK)
        return fail(rc);
    if ((rc = RunToEnd(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return fail(rc);
    std::string schema(layout.schema);
    if ((rc = sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if (!hadTable && layout.load && (rc = layout.load(db_)) != SQLITE_OK) return fail(rc);
    // The file's stamp, drawn once (a file from before stamps gets one now).
    std::uint32_t stamp = 0;
    if (!HeaderOf(db_, stamp, commits_)) return fail(SQLITE_ERROR);
    if (stamp == 0) {
        std::random_device random;
        const std::uint32_t drawn = 1 + random() % 0x7ffffffeu;
        if ((rc = sqlite3_exec(db_, ("PRAGMA application_id = " + std::to_string(drawn)).c_str(), nullptr, nullptr,
                               nullptr)) != SQLITE_OK)
            return fail(rc);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    SetWaiting(false);
    return Outcome::Ok;
}

// The file as it is, without writing a byte: the read-write open needs to create -shm (a WAL
// file) or to switch the journal, which a read-only folder or a full disk refuses. First as an
// ordinary reader (sees a -wal left by a killed run, when its -shm is there), else as an
// immutable file (no -shm needed; only what is in the main file).
bool SqliteFile::TryLoadReadOnly(const Layout& layout) {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return false;
    const std::string uri = ImmutableUri(path_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = attempt == 0 ? sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
                              : sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kOpenWaitMs);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Harden(db);
            std::string check, problem;
            bool isTable = false;
            rc = RunToEnd(db, "PRAGMA integrity_check", &check);
            if (rc == SQLITE_OK && check == "ok") problem = SchemaProblem(db, layout, rc, isTable);
            if (rc == SQLITE_OK && check == "ok" && problem.empty() && layout.load) rc = layout.load(db);
            const bool ok = rc == SQLITE_OK && check == "ok" && problem.empty();
            sqlite3_close_v2(db);
            if (ok) return true;
        } else {
            sqlite3_close_v2(db);
        }
    }
    return false;
}

void SqliteFile::SetWaiting(bool wait) {
    if (db_) sqlite3_busy_timeout(db_, wait ? kOpenWaitMs : 0);
}

bool SqliteFile::Open(const std::string& dataDir, const std::string& fileName, const Layout& layout,
                      std::string_view what) {
    Close();
    const fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    path_ = (dir / fileName).string();

    loadedReadOnly_ = false;

    // Only the non-throwing calls: a folder that cannot be looked up (no permission on a
    // parent, a symlink loop, a name too long) is one log line, not an exception out of main.
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code isDirError;
    if (!fs::is_directory(dir, isDirError)) {
        if (!ec) ec = isDirError;
        Log::Warn("store: cannot use data directory " + dir.string() + " (" +
                   (ec ? ec.message() : std::string("not a directory")) + "); " + std::string(what) +
                   " are kept in memory only");
        return false;
    }

    if (std::string_view(store::JournalMode()) == "WAL") {
        if (std::string foreign = ForeignWal(layout); !foreign.empty()) {
            // Kept, not replayed into the file: renamed aside with its index.
            const std::string aside = path_ + "-wal.foreign-" + UtcStamp();
            std::error_code moved;
            fs::rename(path_ + "-wal", aside, moved);
            if (!moved) {
                std::error_code ignore;
                fs::rename(path_ + "-shm", aside + "-shm", ignore);
            }
            Log::Warn("store: " + path_ + "-wal is not this file's journal (" + foreign + "); " +
                      (!moved ? "moved to " + aside + ", opening the file without it"
                             : "cannot move it aside (" + moved.message() + ")"));
        }
    }

    std::string why;
    Outcome outcome = TryOpen(layout, why);
    OneLine(why);
    if (outcome == Outcome::Broken) {
        std::string aside = MoveAside(path_);
        if (aside.empty()) {
            Log::Warn("store: " + path_ + " is not a valid store (" + why +
                       ") and cannot be moved aside; " + std::string(what) + " are kept in memory only");
            return false;
        }
        Log::Warn("store: " + path_ + " is not a valid store (" + why + "); moved to " + aside +
                   ", starting fresh");
        store::FilesChanged();
        outcome = TryOpen(layout, why);
        OneLine(why);
        if (outcome == Outcome::Ok) return true;
        // The fresh file failing too is a directory problem; fall through to one more line.
    }
    if (outcome != Outcome::Ok) {
        if (TryLoadReadOnly(layout)) {
            loadedReadOnly_ = true;
            Log::Warn("store: cannot write " + path_ + " (" + why + "); loaded it, " + std::string(what) +
                       " are not saved this run");
            return false;
        }
        Log::Warn("store: cannot open " + path_ + " (" + why + "); " + std::string(what) +
                   " are kept in memory only");
        return false;
    }
    store::FilesChanged();  // a new file, or one whose journal was switched
    return true;
}

void SqliteFile::Committed() const { store::FilesChanged(); }

int SqliteFile::CountCommit() {
    if (!db_) return SQLITE_MISUSE;
    const unsigned next = commits_ >= 0x7fffffffu ? 1 : commits_ + 1;
    const int rc = sqlite3_exec(db_, ("PRAGMA user_version = " + std::to_string(next)).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    commits_ = next;
    return SQLITE_DONE;
}

// The file on disk alone (immutable: without the -wal) against the file through its -wal. The
// file's own -wal keeps the stamp and counts on from the file's count (every commit of ours
// rewrites the header); equal counts with other rows mean frames that are not our commits.
// A file without a stamp (made before stamps) cannot tell: its -wal is taken as it is.
std::string SqliteFile::ForeignWal(const Layout& layout) const {
    std::error_code ec;
    if (fs::file_size(path_ + "-wal", ec) <= 32 || ec) return "";
    std::uint32_t mainStamp = 0, mainCommits = 0, walStamp = 0, walCommits = 0;
    std::string mainRows, walRows;
    const auto read = [&](std::uint32_t& stamp, std::uint32_t& commits, std::string& rows) {
        return [&, table = layout.table](sqlite3* db) {
            if (!HeaderOf(db, stamp, commits)) return false;
            rows = RowsOf(db, table);
            return true;
        };
    };
    if (!Peek(ImmutableUri(path_), SQLITE_OPEN_URI, read(mainStamp, mainCommits, mainRows)) || mainStamp == 0) return "";
    if (!Peek(path_, 0, read(walStamp, walCommits, walRows))) return "";
    if (walStamp != mainStamp) return "it carries another file's stamp";
    if (walCommits < mainCommits) return "it is older than the file";
    if (walCommits == mainCommits && walRows != mainRows) return "it changes rows the file's commits did not";
    return "";
}

void SqliteFile::Close() {
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

}  // namespace gc
