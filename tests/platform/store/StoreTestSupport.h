/*
 * Lets a store test set up files, run a store on them and then inspect the result without going
 * through the store's own code. A test usually makes a TempDir first, opens stores and RawDb
 * connections inside it, and checks files, rows and log lines afterwards. Locals are destroyed in
 * reverse order, so declaring the TempDir first means it is removed after the databases in it are
 * closed.
 */
#pragma once
// Small helpers shared by the store tests: a private temp directory, whole-file reads and
// writes, and a raw SQLite connection for looking at files the way another program would.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace gc::storetest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string. If
        // it fails, path_ stays empty.
        std::string tmpl = (fs::temp_directory_path() / "gc-store-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw. An empty path means no directory was made and nothing is removed.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would be a second owner and would delete the directory while the first was still
    // using it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` whose names start with `prefix`.
inline std::vector<fs::path> FilesStartingWith(const fs::path& dir, std::string_view prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes indexes such as result[0]
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Counts lines, not occurrences: a line holding the text twice counts once.
inline std::size_t LogLinesContaining(std::string_view needle) {
    const auto& lines = Log::Lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(needle) != std::string::npos;
    }));
}

// A second connection to a store file, as another program would open it.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, so looking at a store cannot
        // create its database by accident. SQLite can hand back a handle even on failure, and that
        // handle must be closed too.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        if (db_) sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    explicit operator bool() const { return db_ != nullptr; }

    // Every row as text; a failing statement yields one row {"error: <message>"}.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return {{std::string("error: ") + sqlite3_errmsg(db_)}};
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // The text is fetched before the byte count, so the count belongs to the text
                // form. Using it keeps embedded NULs; an SQL NULL gives a null pointer and becomes
                // "NULL".
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.emplace_back(t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : "NULL");
            }
            rows.push_back(std::move(row));
        }
        // An error part-way through replaces the rows read so far, so a partial result cannot pass
        // for a full one.
        if (rc != SQLITE_DONE) rows = {{std::string("error: ") + sqlite3_errmsg(db_)}};
        sqlite3_finalize(st);
        return rows;
    }
    bool Exec(const std::string& sql) const { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace gc::storetest
