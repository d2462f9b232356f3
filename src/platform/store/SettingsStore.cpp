/*
 * Keeps typed settings in a hash map and copies changes to one SQLite table. Opening lets
 * SqliteFile check the file and call LoadAll to fill the map, then prepares the statements that
 * commits reuse. Setters change the map and queue each changed entry once; CommitFrame has
 * WritePending write the queue in one transaction and empties it only on success. An entry's dirty
 * flag and its place in the queue must change together.
 */
#include "platform/store/SettingsStore.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/core/Log.h"

namespace gc {
namespace {

// Must agree with the column list in Open: an existing table that differs from that list is moved
// aside as broken. The value column has no declared type, so SQLite keeps integers, reals and text
// as they were bound.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float','string')), "
    "value)";

constexpr std::string_view kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The writes the store makes, one of each type, tried (and taken back) on a file's table at open.
constexpr std::string_view kProbe =
    "INSERT INTO settings(key, type, value) VALUES(x'00', 'int', 1), (x'00', 'float', 0.5), (x'00', 'string', 'x') "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// SQLite turns a NaN REAL into NULL, so a NaN is kept as text holding the float's bits.
constexpr std::string_view kNanPrefix = "nan:0x";

// The view points into SQLite's own memory and ends with the next step or finalize, so callers
// copy what they keep. NULL gives an empty view.
std::string_view Text(sqlite3_stmt* st, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string_view();
}

// Undoes the NaN encoding of WritePending: "nan:0x7fc00000" gives back the float with exactly
// those bits. Other values go through SQLite's conversion to double.
float ReadFloat(sqlite3_stmt* st, int col) {
    if (sqlite3_column_type(st, col) == SQLITE_TEXT) {
        std::string_view t = Text(st, col);
        if (t.starts_with(kNanPrefix)) {
            std::uint32_t bits = 0;
            if (std::sscanf(std::string(t.substr(kNanPrefix.size())).c_str(), "%" SCNx32, &bits) == 1)
                return std::bit_cast<float>(bits);
        }
    }
    return static_cast<float>(sqlite3_column_double(st, col));
}

// Clamps rather than wraps: a stored 3000000000 reads as 2147483647.
int ReadInt(sqlite3_stmt* st, int col) {
    sqlite3_int64 v = sqlite3_column_int64(st, col);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool SameValue(int a, int b) { return a == b; }
bool SameValue(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameValue(const std::string& a, std::string_view b) { return a == b; }

const std::string kEmpty;

}  // namespace

bool SettingsStore::Open(const std::string& dataDir) {
    // Comes before the clearing, so that changes still pending for a file already open are written
    // there first.
    Close();
    values_.clear();
    dirty_.clear();
    commitFailing_ = false;

    SqliteFile::Layout layout{"settings",
                              kSchema,
                              [this](sqlite3* db) { return LoadAll(db); },
                              {{"key", "TEXT", true}, {"type", "TEXT"}, {"value", ""}},
                              kProbe};
    // LoadAll may have filled the map before a later step of opening failed, hence the clearing
    // below unless the read-only load succeeded.
    if (!file_.Open(dataDir, "settings.sqlite", layout, "settings")) {
        // A file that could only be read still gives this run its saved game.
        if (!file_.LoadedReadOnly()) values_.clear();
        return false;
    }
    sqlite3* db = file_.Handle();
    int rc = SQLITE_OK;
    for (auto [stmt, sql] : {std::pair{&upsert_, kUpsert}, std::pair{&begin_, std::string_view("BEGIN IMMEDIATE")},
                             std::pair{&commit_, std::string_view("COMMIT")},
                             std::pair{&rollback_, std::string_view("ROLLBACK")}}) {
        // Once one fails the rest are skipped, so sqlite3_errmsg below still describes that
        // failure.
        if (rc == SQLITE_OK) rc = stmt->Prepare(db, sql);
    }
    if (rc != SQLITE_OK) {
        Log::Warn("store: cannot prepare writes to " + file_.Path() + " (" + sqlite3_errmsg(db) +
                   "); settings are kept in memory only");
        upsert_.Finalize();
        begin_.Finalize();
        commit_.Finalize();
        rollback_.Finalize();
        file_.Close();
        return false;
    }
    return true;
}

// Starts from an empty map because one Open can load twice, for instance when the writable attempt
// fails after loading and the read-only one follows. Rows enter as not dirty, so they are not
// written back.
int SettingsStore::LoadAll(sqlite3* db) {
    values_.clear();
    SqliteStatement st;
    int rc = st.Prepare(db, "SELECT key, type, value FROM settings");
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // SQLite allows NULL in a TEXT PRIMARY KEY, and Text would turn it into an empty key.
        if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL) continue;
        std::string_view type = Text(st.get(), 1);
        Value value;
        if (type == "int")
            value = ReadInt(st.get(), 2);
        else if (type == "float")
            value = ReadFloat(st.get(), 2);
        else if (type == "string")
            value = std::string(Text(st.get(), 2));
        else
            continue;  // the CHECK keeps these out unless someone disabled it
        values_.insert_or_assign(std::string(Text(st.get(), 0)), Slot{std::move(value), false});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SettingsStore::Close() {
    if (!file_.Handle()) return;
    file_.SetWaiting(true);  // quitting is not a frame: the last changes may wait for a lock
    // Needs the prepared statements and the open file, so it runs before both are released.
    CommitFrame();
    upsert_.Finalize();
    begin_.Finalize();
    commit_.Finalize();
    rollback_.Finalize();
    file_.Close();  // the last connection checkpoints the WAL into the main file
}

int SettingsStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : 0;
}

float SettingsStore::GetFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second.value);
    return v ? *v : 0.0f;
}

const std::string& SettingsStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return kEmpty;
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v ? *v : kEmpty;
}

// T is the stored type and V the argument's, so a string_view is compared before any string is
// built. A new key is queued even when its value is zero, since HasKey now differs.
template <class T, class V>
void SettingsStore::Set(std::string_view key, const V& value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{Value(std::in_place_type<T>, value), false}).first;
    } else if (T* cur = std::get_if<T>(&it->second.value)) {
        if (SameValue(*cur, value)) return;  // scripts often re-save unchanged values every frame
        *cur = value;
    } else {
        // A change of type counts as a change even for an equal number, such as int 1 to float 1.
        it->second.value.template emplace<T>(value);
    }
    // Three sets of a key between commits queue it once, and only the last value is written.
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void SettingsStore::SetInt(std::string_view key, int value) { Set<int>(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set<float>(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Set<std::string>(key, value); }

// Returns SQLITE_OK, or the failing code with its message in why. It leaves the queue and the
// flags alone; CommitFrame settles them.
int SettingsStore::WritePending(std::string& why) {
    int rc = begin_.Run();
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(file_.Handle());
        return rc;
    }
    sqlite3_stmt* st = upsert_.get();
    // Declared outside the visitor because SQLITE_STATIC makes SQLite read the caller's memory,
    // and the statement runs after the visitor has returned.
    char nanText[32];
    for (auto* entry : dirty_) {
        const std::string& key = entry->first;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
                    sqlite3_bind_int(st, 3, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_text(st, 2, "float", 5, SQLITE_STATIC);
                    if (std::isnan(v)) {
                        int n = std::snprintf(nanText, sizeof nanText, "nan:0x%08" PRIx32,
                                              std::bit_cast<std::uint32_t>(v));
                        sqlite3_bind_text(st, 3, nanText, n, SQLITE_STATIC);
                    } else {
                        // Widening to double is exact, so the float comes back bit for bit.
                        sqlite3_bind_double(st, 3, static_cast<double>(v));
                    }
                } else {
                    sqlite3_bind_text(st, 2, "string", 6, SQLITE_STATIC);
                    sqlite3_bind_text(st, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
                }
            },
            entry->second.value);
        rc = upsert_.Run();
        if (rc != SQLITE_DONE) break;
    }
    // Runs inside the transaction, so the file's commit count and its rows change together. Like
    // Run, it reports success as SQLITE_DONE.
    if (rc == SQLITE_DONE) rc = file_.CountCommit();
    if (rc == SQLITE_DONE) rc = commit_.Run();
    if (rc != SQLITE_DONE) {
        // Read before the rollback, which would replace the message.
        why = sqlite3_errmsg(file_.Handle());
        // SQLite ends the transaction itself on some errors, such as a full disk. If it is still
        // open it must be rolled back, or the next BEGIN would fail.
        if (!sqlite3_get_autocommit(file_.Handle())) rollback_.Run();
        return rc;
    }
    return SQLITE_OK;
}

void SettingsStore::CommitFrame() {
    if (dirty_.empty()) return;
    std::string why;
    // Without a file this counts as success, so a store in memory only empties its queue instead
    // of letting it grow.
    int rc = file_.Handle() ? WritePending(why) : SQLITE_OK;
    if (rc != SQLITE_OK) {
        if (!commitFailing_) {
            commitFailing_ = true;
            Log::Warn("store: cannot save settings to " + file_.Path() + " (" + why +
                       "); keeping changes in memory and retrying");
        }
        // Flags and queue stay as they are, so the next call writes these keys with whatever
        // values they hold by then.
        return;
    }
    // A flag left set would stop Set from ever queueing that key again, so flags are reset while
    // the queue still lists the entries.
    for (auto* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    if (file_.Handle()) file_.Committed();
    if (commitFailing_) {
        commitFailing_ = false;
        Log::Warn("store: settings saved to " + file_.Path() + " again");
    }
}

}  // namespace gc
