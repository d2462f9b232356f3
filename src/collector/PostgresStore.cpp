// The shared store: PostgreSQL, for several stateless collectors in front of one database.
// A small pool of connections; a connection that breaks is dropped and made again on the next
// request, so the collector keeps running (answering 503) while the server is away.

#include <pqxx/pqxx>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "collector/Store.h"

namespace gc::collector {
namespace {

// The schema, created by the first connection (IF NOT EXISTS: a database made by an older
// collector gains new tables). Several collectors may start at once: an advisory lock makes
// them take turns.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events("
    " install text NOT NULL,"
    " seq bigint NOT NULL,"
    " utc timestamptz NOT NULL,"
    " status text NOT NULL CHECK (status IN ('start','complete','fail')),"
    " level integer NOT NULL,"
    " build text NOT NULL,"
    " platform text NOT NULL,"
    " received timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (install, seq))",
    // The device's time when its clock ran over a day ahead (utc is then ours at receipt).
    "ALTER TABLE events ADD COLUMN IF NOT EXISTS device_utc timestamptz",
    "CREATE INDEX IF NOT EXISTS events_by_time ON events(utc)",
    // Each install's best re-played result of each day.
    "CREATE TABLE IF NOT EXISTS daily("
    " date date NOT NULL,"
    " install text NOT NULL,"
    " score bigint NOT NULL,"
    " won boolean NOT NULL,"
    " frames integer NOT NULL,"
    " percent double precision NOT NULL,"
    " build text NOT NULL,"
    " platform text NOT NULL,"
    " received timestamptz NOT NULL DEFAULT clock_timestamp(),"
    " PRIMARY KEY (date, install))",
    "CREATE INDEX IF NOT EXISTS daily_by_score ON daily(date, score, received)",
};
constexpr long kSchemaLock = 0x6763636f6c6cL;  // any fixed number, the same in every collector

// A 1-D array literal of values that need no quoting (checked digits, hex, times, names).
template <typename F>
std::string ArrayOf(const Batch& batch, F&& value) {
    std::string out = "{";
    for (std::size_t i = 0; i < batch.events.size(); ++i) {
        if (i) out += ',';
        out += value(batch.events[i]);
    }
    out += '}';
    return out;
}

class PostgresStore final : public Store {
public:
    PostgresStore(std::string url, int connections)
        : url_(std::move(url)), size_(connections < 1 ? 1 : connections) {}

    AppendResult Append(const Batch& batch) override {
        return WithConnection("writing", [&](pqxx::connection& c) {
            pqxx::work w(c);
            pqxx::result r = w.exec_prepared(
                "append", batch.install,
                ArrayOf(batch, [](const Event& e) { return std::to_string(e.seq); }),
                ArrayOf(batch, [](const Event& e) { return e.utc; }),
                ArrayOf(batch, [](const Event& e) { return std::string(StatusName(e.status)); }),
                ArrayOf(batch, [](const Event& e) { return std::to_string(e.level); }),
                batch.build, batch.platform,
                ArrayOf(batch, [](const Event& e) { return e.deviceUtc.empty() ? std::string("NULL") : e.deviceUtc; }));
            w.commit();
            AppendResult result;
            result.stored = static_cast<int>(r.affected_rows());
            result.duplicates = static_cast<int>(batch.events.size()) - result.stored;
            return result;
        });
    }

    std::vector<LevelCounts> CountByLevel(const TimeRange& range) override {
        return WithConnection("reading the funnel", [&](pqxx::connection& c) {
            pqxx::read_transaction w(c);
            pqxx::result r = w.exec_prepared("count",
                                             range.from.empty() ? "-infinity" : range.from,
                                             range.to.empty() ? "infinity" : range.to);
            std::vector<LevelCounts> rows;
            for (const auto& row : r) {
                LevelCounts out;
                out.level = row[0].as<int>();
                std::int64_t* fields[] = {&out.reached, &out.started, &out.completed, &out.failed,
                                          &out.starts, &out.completions, &out.failures};
                for (int i = 0; i < 7; ++i) *fields[i] = row[i + 1].as<std::int64_t>();
                rows.push_back(out);
            }
            return rows;
        });
    }

    bool KeepDailyBest(const DailyEntry& e) override {
        return WithConnection("writing a daily result", [&](pqxx::connection& c) {
            pqxx::work w(c);
            pqxx::result r = w.exec_prepared("keep_daily", e.date, e.install, e.score, e.won, e.frames, e.percent,
                                             e.build, e.platform);
            w.commit();
            return r.affected_rows() > 0;
        });
    }

    DailyStanding Standing(const std::string& date, const std::string& install) override {
        return WithConnection("reading the board", [&](pqxx::connection& c) {
            pqxx::read_transaction w(c);
            DailyStanding out;
            pqxx::result mine = w.exec_prepared("daily_mine", date, install);
            if (!mine.empty()) {
                out.found = true;
                out.entry = Row(mine[0], date, install, 0);
            }
            pqxx::result around = w.exec_prepared("daily_around", date, out.found ? out.entry.score : INT64_MAX);
            out.rank = around[0][0].as<std::int64_t>() + 1;
            out.behind = around[0][1].as<std::int64_t>();
            out.players = around[0][2].as<std::int64_t>();
            return out;
        });
    }

    std::vector<DailyEntry> Board(const std::string& date, int limit) override {
        return WithConnection("reading the board", [&](pqxx::connection& c) {
            pqxx::read_transaction w(c);
            std::vector<DailyEntry> rows;
            for (const auto& row : w.exec_prepared("daily_board", date, limit))
                rows.push_back(Row(row, date, row[0].as<std::string>(), 1));
            return rows;
        });
    }

    bool Ping() override {
        try {
            return WithConnection("pinging", [](pqxx::connection& c) {
                pqxx::nontransaction w(c);
                w.exec("SELECT 1");
                return true;
            });
        } catch (const StoreUnavailable&) {
            return false;
        }
    }

    std::string Describe() const override { return "postgresql"; }

private:
    // score, won, frames, percent, build, platform from column `at` on.
    static DailyEntry Row(const pqxx::row& row, const std::string& date, const std::string& install, int at) {
        DailyEntry e;
        e.date = date;
        e.install = install;
        e.score = row[at].as<std::int64_t>();
        e.won = row[at + 1].as<bool>();
        e.frames = row[at + 2].as<int>();
        e.percent = row[at + 3].as<double>();
        e.build = row[at + 4].as<std::string>();
        e.platform = row[at + 5].as<std::string>();
        return e;
    }

    std::unique_ptr<pqxx::connection> Connect() {
        auto c = std::make_unique<pqxx::connection>(url_);
        {
            pqxx::nontransaction w(*c);
            w.exec("SET TIME ZONE 'UTC'");
            w.exec("SET statement_timeout = '15s'");
        }
        if (!schemaReady_) {
            pqxx::work w(*c);
            w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
            for (const char* sql : kSchema) w.exec(sql);
            w.commit();
            schemaReady_ = true;
        }
        c->prepare("append",
                   "INSERT INTO events(install, seq, utc, status, level, build, platform, device_utc) "
                   "SELECT $1, s, u::timestamptz, st, l, $6, $7, d::timestamptz "
                   "FROM unnest($2::bigint[], $3::text[], $4::text[], $5::int[], $8::text[]) AS t(s, u, st, l, d) "
                   "ON CONFLICT DO NOTHING");
        c->prepare("count",
                   "SELECT level, COUNT(DISTINCT install),"
                   " COUNT(DISTINCT CASE WHEN status = 'start' THEN install END),"
                   " COUNT(DISTINCT CASE WHEN status = 'complete' THEN install END),"
                   " COUNT(DISTINCT CASE WHEN status = 'fail' THEN install END),"
                   " SUM(CASE WHEN status = 'start' THEN 1 ELSE 0 END),"
                   " SUM(CASE WHEN status = 'complete' THEN 1 ELSE 0 END),"
                   " SUM(CASE WHEN status = 'fail' THEN 1 ELSE 0 END) FROM events "
                   "WHERE utc >= $1::timestamptz AND utc < $2::timestamptz "
                   "GROUP BY level ORDER BY level");
        c->prepare("keep_daily",
                   "INSERT INTO daily(date, install, score, won, frames, percent, build, platform) "
                   "VALUES($1::date, $2, $3, $4, $5, $6, $7, $8) "
                   "ON CONFLICT (date, install) DO UPDATE SET score = EXCLUDED.score, won = EXCLUDED.won, "
                   "frames = EXCLUDED.frames, percent = EXCLUDED.percent, build = EXCLUDED.build, "
                   "platform = EXCLUDED.platform, received = EXCLUDED.received WHERE EXCLUDED.score < daily.score");
        c->prepare("daily_mine",
                   "SELECT score, won, frames, percent, build, platform FROM daily WHERE date = $1::date AND install = $2");
        c->prepare("daily_around",
                   "SELECT COUNT(*) FILTER (WHERE score < $2), COUNT(*) FILTER (WHERE score > $2), COUNT(*) "
                   "FROM daily WHERE date = $1::date");
        c->prepare("daily_board",
                   "SELECT install, score, won, frames, percent, build, platform FROM daily WHERE date = $1::date "
                   "ORDER BY score, received, install LIMIT $2");
        return c;
    }

    // A connection from the pool, or a new one; `reused` says which.
    std::unique_ptr<pqxx::connection> Take(bool& reused) {
        std::unique_lock lock(mutex_);
        idleChanged_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
        reused = !idle_.empty();
        if (reused) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++open_;
        lock.unlock();
        try {
            return Connect();
        } catch (...) {
            Drop();
            throw;
        }
    }
    void Give(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
        idleChanged_.notify_one();
    }
    void Drop() {
        std::lock_guard lock(mutex_);
        --open_;
        idleChanged_.notify_one();
    }
    // After one pooled connection broke (a server restart, a proxy's idle cut) the others
    // most likely did too.
    void DropIdle() {
        std::lock_guard lock(mutex_);
        open_ -= static_cast<int>(idle_.size());
        idle_.clear();
        idleChanged_.notify_all();
    }

    // Runs `work` on a connection. A pooled connection found broken is replaced and the work
    // tried once more on a new one: every statement here may run twice (an append is
    // idempotent), even after a commit whose outcome the break left unknown.
    template <typename F>
    auto WithConnection(const char* what, F&& work) -> decltype(work(std::declval<pqxx::connection&>())) {
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<pqxx::connection> c;
            bool reused = false;
            try {
                c = Take(reused);
            } catch (const std::exception& e) {
                throw StoreUnavailable(std::string("postgresql connecting: ") + OneLine(e.what()));
            }
            try {
                auto result = work(*c);
                Give(std::move(c));
                return result;
            } catch (const pqxx::broken_connection&) {
            } catch (const pqxx::in_doubt_error&) {
            } catch (const std::exception& e) {
                // The transaction was rolled back; a connection in an unknown state is not reused.
                if (c->is_open()) {
                    Give(std::move(c));
                } else {
                    c.reset();
                    Drop();
                }
                throw StoreUnavailable(std::string("postgresql ") + what + ": " + OneLine(e.what()));
            }
            c.reset();
            Drop();
            DropIdle();
            if (!reused || attempt > 0)
                throw StoreUnavailable(std::string("postgresql ") + what + ": connection lost");
        }
    }

    // The server's message without its DETAIL lines, which may quote a row's values.
    static std::string OneLine(std::string s) {
        s = s.substr(0, s.find_first_of("\r\n"));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    std::string url_;
    int size_;
    std::mutex mutex_;
    std::condition_variable idleChanged_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int open_ = 0;
    std::atomic<bool> schemaReady_{false};
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections) {
    // A server that does not answer must not hold a request for minutes.
    setenv("PGCONNECT_TIMEOUT", "5", 0);
    return std::make_unique<PostgresStore>(url, connections);
}

std::unique_ptr<Store> OpenStore(const std::string& url, int connections) {
    if (url.rfind("sqlite:", 0) == 0) return OpenSqliteStore(url.substr(7));
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(url, connections);
    throw std::invalid_argument("--db must be sqlite:PATH or postgresql://...");
}

}  // namespace gc::collector
