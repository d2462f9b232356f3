/*
 * Reads the stores of the collector and the game straight from their SQLite files, and asks the
 * kernel whether a server has unread bytes. The store readers share one read-only query helper,
 * which turns a missing file or a failed statement into no rows, just like a query that matches
 * nothing; the single-number readers turn no rows into -1. The stores are never written here, so
 * they can be read while the processes under test still run.
 */
#include "AnalyticsProcesses.h"

#include <httplib.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gc::analyticstest {
namespace {

std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The store's owner may be writing right now: wait up to 5 s for its lock before giving up
        // with no rows.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    // SQLite returns a null pointer for an SQL NULL; it becomes the text "NULL",
                    // which One turns into -1.
                    row.emplace_back(t ? t : "NULL");
                }
                rows.push_back(std::move(row));
            }
        }
        sqlite3_finalize(st);
    }
    // Needed after a failed open too, since SQLite usually still hands back a handle then; a null
    // one is ignored.
    sqlite3_close_v2(db);
    return rows;
}

long long One(const std::string& path, const std::string& sql) {
    auto rows = Query(path, sql);
    return rows.empty() || rows[0].empty() || rows[0][0] == "NULL" ? -1 : std::atoll(rows[0][0].c_str());
}

}  // namespace

bool RequestWaitingAt(int port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);  // the header
    // The table writes ports as four upper-case hex digits: 8787 becomes ":2253".
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    while (std::getline(tcp, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, state, queues;
        in >> slot >> local >> remote >> state >> queues;
        // The fifth column is send queue:receive queue in hex, so 00000000:0000012C means 300
        // bytes not yet read; state 01 is an established connection.
        const auto colon = queues.find(':');
        if (local.size() >= 5 && local.substr(local.size() - 5) == want && state == "01" && colon != std::string::npos &&
            std::strtoul(queues.c_str() + colon + 1, nullptr, 16) > 0)
            return true;
    }
    return false;
}

std::vector<std::vector<std::string>> Collector::Rows() const {
    return Query(db_, "SELECT install, seq, utc, status, level, build, platform FROM events ORDER BY install, seq");
}

std::string Collector::Get(const std::string& path) const {
    httplib::Client client("127.0.0.1", port());
    auto res = client.Get(path.c_str(), {{"Authorization", "Bearer " + token()}});
    return res && res->status == 200 ? res->body : "";
}

std::vector<std::vector<std::string>> GameRows(const std::string& dataDir) {
    return Query(dataDir + "/events.sqlite",
                 "SELECT (SELECT install FROM outbox), seq, utc, status, name FROM events ORDER BY seq");
}

long long GameDelivered(const std::string& dataDir) {
    return One(dataDir + "/events.sqlite", "SELECT delivered FROM outbox");
}

long long GameLastSeq(const std::string& dataDir) {
    // An empty table gives 0, while a store that cannot be read gives -1.
    return One(dataDir + "/events.sqlite", "SELECT ifnull(max(seq), 0) FROM events");
}

long long GameConsent(const std::string& dataDir) {
    return One(dataDir + "/settings.sqlite", "SELECT value FROM settings WHERE key = 'app.analyticsConsent'");
}

std::string GameConsentUrl(const std::string& dataDir) {
    auto rows = Query(dataDir + "/settings.sqlite", "SELECT value FROM settings WHERE key = 'app.analyticsConsentUrl'");
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

}  // namespace gc::analyticstest
