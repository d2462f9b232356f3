#pragma once
// One SQLite file in the data directory, opened the way every store file is: WAL journal,
// synchronous=NORMAL, a 5 s busy wait so a second copy of the game queues instead of failing,
// and a real read at open (SQLite opens lazily, so damage only shows on the first query).
// A damaged file is renamed aside, never deleted, and a fresh one is made in its place.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>

namespace gc {

class SqliteFile {
public:
    struct Layout {
        // The owner's table; a file that has it must also pass `load` before anything is written.
        std::string_view table;
        // Creates the table if missing (CREATE ... IF NOT EXISTS).
        std::string_view schema;
        // Reads what the owner needs from the file; returns a sqlite result code. A code that
        // says the file is damaged or has other columns makes the file count as broken.
        std::function<int(sqlite3*)> load;
    };

    SqliteFile() = default;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile() { Close(); }

    // Opens <dataDir>/<fileName>. On failure logs one line (naming `what`, e.g. "settings")
    // and returns false with Handle() null; the owner then works from memory.
    bool Open(const std::string& dataDir, const std::string& fileName, const Layout& layout,
              std::string_view what);
    void Close();

    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }

    // Renames `path` and its -wal/-shm to `path.broken-YYYYMMDD-HHMMSS` (UTC; a counter is
    // added if that name is taken). Returns the new name of the main file, or "" on failure.
    static std::string MoveAside(const std::string& path);

private:
    enum class Outcome { Ok, Broken, Unusable };
    Outcome TryOpen(const Layout& layout, std::string& why);

    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace gc
