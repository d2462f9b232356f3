#pragma once
// One SQLite file in the data directory, opened the way every store file is: the platform's
// journal (WAL on the desktop, see StoreBackend.h), synchronous=NORMAL, the file's own triggers
// and views never run, its schema checked, and a real read at open (SQLite opens lazily, so
// damage only shows on the first query). A damaged file, or one whose table the store cannot
// use, is renamed aside, never deleted, and a fresh one is made in its place. A file that can be
// read but not written (read-only folder, full disk) is loaded and then left closed: the owner
// plays on from memory.
//
// Opening may wait up to 5 s for another program's lock; once open the connection does not
// wait (a frame must not stall on a lock: the owner retries next frame) until Close().
#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gc {

class SqliteFile {
public:
    struct Column {
        std::string_view name;
        std::string_view type;  // declared type, compared without case; "" for none
        bool primaryKey = false;
    };
    struct Layout {
        // The owner's table; a file that has it must also pass `load` before anything is written.
        std::string_view table;
        // Creates the table if missing (CREATE ... IF NOT EXISTS).
        std::string_view schema;
        // Reads what the owner needs from the file; returns a sqlite result code. A code that
        // says the file is damaged or has other columns makes the file count as broken.
        std::function<int(sqlite3*)> load;
        // The table's columns, in order; a table with other columns, types or key is unusable.
        std::vector<Column> columns;
        // One write the owner makes, run and rolled back at open: a table that refuses it
        // (a CHECK, a missing key constraint) is unusable too.
        std::string_view probe;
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
    bool LoadedReadOnly() const { return loadedReadOnly_; }
    // Lets the connection wait for another program's lock (at close), or not (during play).
    void SetWaiting(bool wait);
    const std::string& Path() const { return path_; }
    // The owner calls this after each COMMIT that went through: where the files are not the
    // save themselves (the browser), it starts saving them.
    void Committed() const;
    // The owner runs this in each of its transactions, before COMMIT: it counts the commit in the
    // file's header (user_version), beside the file's own stamp (application_id, drawn when the
    // file is made). Every commit then rewrites the header page, so a -wal that is the file's
    // own carries its stamp and a count not below the file's; one from another database does
    // not, and is moved aside at open instead of being replayed. SQLITE_DONE when it went.
    int CountCommit();

    // Renames `path` and its -wal/-shm to `path.broken-YYYYMMDD-HHMMSS` (UTC; a counter is
    // added if that name is taken). Returns the new name of the main file, or "" on failure.
    static std::string MoveAside(const std::string& path);

private:
    enum class Outcome { Ok, Broken, Unusable };
    Outcome TryOpen(const Layout& layout, std::string& why);
    bool TryLoadReadOnly(const Layout& layout);
    // A -wal beside the file that is not its own: why, else "".
    std::string ForeignWal(const Layout& layout) const;

    sqlite3* db_ = nullptr;
    bool loadedReadOnly_ = false;
    std::string path_;
    unsigned commits_ = 0;  // the header's count of commits
};

}  // namespace gc
