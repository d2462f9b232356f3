// The stored-settings file (and the events file): any bytes on disk either open, or go aside
// with one log line while the store starts fresh, or leave the store in memory with one log
// line. Whatever opened then takes writes that survive a close and reopen, and passes
// integrity_check.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteProgressionSink.h"

using namespace gc;

namespace {
std::string Query(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                out += t ? t : "";
                out += ";";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return out;
}

void Settings(fuzz::ScratchDir& dir) {
    SettingsStore store;
    const bool opened = store.Open(dir.str());
    fuzz::Check(opened || Log::Lines().size() == 1, "a store that could not open logged " +
                                                         std::to_string(Log::Lines().size()) + " lines");
    // Whatever the file held reads as some value of the asked type.
    (void)store.GetInt("levelCount");
    (void)store.GetFloat("volume");
    (void)store.GetString("name");
    (void)store.HasKey("coins");
    store.SetInt("coins", 1234);
    store.SetFloat("volume", 0.25f);
    store.SetFloat("levelCount", std::nanf(""));  // another type than a seed's
    store.SetString("name", std::string("a\0b", 3));
    store.CommitFrame();
    // A file may refuse writes (read-only, a trigger...): that is a failing commit, not a fault.
    const bool committed = store.PendingCount() == 0;
    fuzz::Check(store.GetInt("coins") == 1234 && store.GetString("name") == std::string("a\0b", 3),
                "a write is not visible at once");
    store.Close();
    if (!opened || !committed) return;
    fuzz::Check(Query(dir.File("settings.sqlite"), "PRAGMA integrity_check") == "ok;",
                "the store left a damaged file");
    SettingsStore again;
    fuzz::Check(again.Open(dir.str()), "a store that opened once does not open again");
    fuzz::Check(again.GetInt("coins") == 1234 && again.GetFloat("volume") == 0.25f &&
                    std::isnan(again.GetFloat("levelCount")) && again.GetString("name") == std::string("a\0b", 3),
                "committed settings did not survive a reopen");
}

void Events(fuzz::ScratchDir& dir) {
    SqliteProgressionSink sink;
    const bool opened = sink.Open(dir.str());
    sink.Record(ProgressionStatus::Start, "Level 1");
    const bool committed = sink.PendingCount() == 0;
    sink.Close();
    if (!opened || !committed) return;
    fuzz::Check(Query(dir.File("events.sqlite"), "PRAGMA integrity_check") == "ok;", "the sink left a damaged file");
    std::string names = Query(dir.File("events.sqlite"), "SELECT name FROM events ORDER BY seq DESC LIMIT 1");
    fuzz::Check(names == "Level 1;", "a recorded event is not in the file: " + names);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchDir dir;
    static bool quiet = (Log::SetEcho(false), true);
    (void)quiet;
    if (size == 0) return 0;
    dir.Empty();
    Log::Clear();
    // The first byte picks the file, so one corpus covers both.
    if (data[0] & 1) {
        fuzz::WriteBytes(dir.File("events.sqlite"), data + 1, size - 1);
        Events(dir);
    } else {
        fuzz::WriteBytes(dir.File("settings.sqlite"), data + 1, size - 1);
        Settings(dir);
    }
    return 0;
}
