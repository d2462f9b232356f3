#pragma once
// A prepared statement that finalizes itself. Kept prepared for the life of the connection so
// the per-frame commit does not parse SQL.
#include <sqlite3.h>

#include <string_view>
#include <utility>

namespace gc {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
    SqliteStatement& operator=(SqliteStatement&& o) noexcept {
        if (this != &o) {
            Finalize();
            stmt_ = std::exchange(o.stmt_, nullptr);
        }
        return *this;
    }
    ~SqliteStatement() { Finalize(); }

    // Returns the sqlite result code of the prepare.
    int Prepare(sqlite3* db, std::string_view sql) {
        Finalize();
        return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &stmt_, nullptr);
    }
    // Steps once and resets, for statements that return no rows.
    int Run() {
        int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc;
    }
    void Finalize() {
        if (stmt_) sqlite3_finalize(std::exchange(stmt_, nullptr));
    }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace gc
