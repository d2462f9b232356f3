// The collector under load: many simulated installs, each sending its batches in order on a
// connection of its own (as phones do), many at once; or, with --floor, the same database's
// raw batched insert rate in this one process, without HTTP.
//   collector_load --url http://127.0.0.1:8787 --token T [--installs N] [--batches B] [--events E] [--concurrency C]
//   collector_load --floor sqlite:PATH|postgresql://... [--installs N] [--batches B] [--events E]
// Prints one line of key=value figures.

#include <httplib.h>
#include <sqlite3.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Shape {
    int installs = 4000, batches = 3, events = 20;
};

// The id is the letter b and the index as 31 hex digits, 32 characters in all: 255 gives b, 29
// zeros and ff. A second run repeats the first one's ids.
std::string Install(int i) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "b%031x", i);
    return buf;
}

// Install i's batch b: a run through the levels, as the game reports them.
json Events(const Shape& s, int b) {
    json events = json::array();
    for (int e = 0; e < s.events; ++e) {
        // Sequence numbers start at 1 and go on across batches without a gap: with 20 events,
        // batch 1 holds 21 to 40. Install and seq together key an event, so an overlap here would
        // make duplicates.
        long seq = static_cast<long>(b) * s.events + e + 1;
        // An odd seq completes a level and the even one after it starts the next: 1 completes
        // level 1, 2 starts level 2, 3 completes level 2.
        int level = 1 + static_cast<int>(seq / 2);
        events.push_back({{"seq", seq}, {"utc", "2027-01-04T12:00:00.000Z"},
                          {"status", seq % 2 ? "complete" : "start"}, {"name", std::to_string(level)}});
    }
    return events;
}

// The text depends on the arguments alone, so a batch sent again carries the same install and
// sequence numbers.
std::string Body(const Shape& s, int install, int b) {
    return json{{"install", Install(install)}, {"build", "bench"}, {"platform", "desktop"}, {"events", Events(s, b)}}.dump();
}

// Selects with nth_element instead of a full sort, which reorders the caller's vector. Of 100
// samples, 0.5 picks index 50; the cap on the index keeps p = 1 inside the vector.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// Adds up the starts, completions and failures of the funnel's levels. A failed request gives -1,
// which cannot match the number sent, so the check in Load fails.
std::int64_t FunnelEvents(httplib::Client& c, const std::string& token) {
    auto res = c.Get("/v1/funnel", {{"Authorization", "Bearer " + token}});
    if (!res || res->status != 200) return -1;
    std::int64_t n = 0;
    json funnel = json::parse(res->body);
    for (auto& l : funnel["levels"]) n += l["starts"].get<std::int64_t>() + l["completions"].get<std::int64_t>() + l["failures"].get<std::int64_t>();
    return n;
}

// Runs the workers, then compares what they sent with what the collector reports. The funnel total
// is matched against this run's events alone, so earlier events counted there make the check fail.
int Load(const std::string& url, const std::string& token, const Shape& s, int concurrency) {
    std::atomic<int> next{0};
    std::atomic<long> stored{0}, duplicates{0}, retries{0}, failures{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(s.installs) * static_cast<std::size_t>(s.batches));
    auto t0 = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < concurrency; ++w) {
        workers.emplace_back([&] {
            std::vector<double> mine;
            // The shared counter gives each install to one worker, which sends its batches one
            // after another; that keeps them in order. A worker stops once the number it draws
            // reaches installs.
            for (int i = next++; i < s.installs; i = next++) {
                for (int b = 0; b < s.batches; ++b) {
                    std::string body = Body(s, i, b);
                    for (int attempt = 0;; ++attempt) {
                        httplib::Client c(url);  // a phone's own connection
                        c.set_keep_alive(false);
                        c.set_read_timeout(60, 0);
                        // Timed anew for each attempt and kept only for an accepted one: refused
                        // attempts and the sleeps between them count in the total seconds, not in
                        // the percentiles.
                        auto start = Clock::now();
                        auto res = c.Post("/v1/events", body, "application/json");
                        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                        if (res && res->status == 200) {
                            mine.push_back(ms);
                            json a = json::parse(res->body);
                            stored += a["stored"].get<long>();
                            duplicates += a["duplicates"].get<long>();
                            break;
                        }
                        // No answer, 429 and 503 are tried again; any other status but 200 gives
                        // the batch up at once. Attempts count from 0, so a batch gets at most 21
                        // tries with 20 sleeps, one second of sleeping in all.
                        if (attempt == 20 || (res && res->status != 429 && res->status != 503)) {
                            ++failures;
                            break;
                        }
                        ++retries;
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
            }
            // Each worker merges its times once, at its end, so no request waits for this lock.
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : workers) t.join();
    // Taken before the resend below, so the checks do not lower the rates.
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    long sent = static_cast<long>(s.installs) * s.batches * s.events;
    // Sent again, a sample must be all duplicates, and the store must hold each event once.
    httplib::Client c(url);
    long resentDup = 0;
    // Batch 0 of up to 50 installs goes out again; with 20 events each, 50 installs must report
    // 1000 duplicates.
    for (int i = 0; i < std::min(s.installs, 50); ++i) {
        auto res = c.Post("/v1/events", Body(s, i, 0), "application/json");
        if (res && res->status == 200) resentDup += json::parse(res->body)["duplicates"].get<long>();
    }
    // Asked after the resend, so a resent event that was stored twice would show in the total.
    std::int64_t held = FunnelEvents(c, token);
    bool ok = stored == sent && duplicates == 0 && failures == 0 && held == sent &&
              resentDup == static_cast<long>(std::min(s.installs, 50)) * s.events;
    std::printf("events_per_s=%.0f batches_per_s=%.0f p50_ms=%.2f p99_ms=%.2f installs=%d batches=%d "
                "events=%ld stored=%ld duplicates=%ld held=%lld retries=%ld failures=%ld seconds=%.2f check=%s\n",
                static_cast<double>(stored) / seconds, static_cast<double>(latencies.size()) / seconds,
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), s.installs, s.installs * s.batches,
                sent, stored.load(), duplicates.load(), static_cast<long long>(held), retries.load(),
                failures.load(), seconds, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

// The batch rate comes from the shape, not from a count: a floor run that fails a batch ends
// before it gets here.
void Report(double seconds, long events, const Shape& s) {
    std::printf("events_per_s=%.0f batches_per_s=%.0f events=%ld seconds=%.2f\n", static_cast<double>(events) / seconds,
                static_cast<double>(s.installs) * s.batches / seconds, events, seconds);
}

// The floor on SQLite: the collector's schema and settings (WAL, synchronous=FULL), a
// transaction per batch, one connection, no HTTP.
int FloorSqlite(const std::string& path, const Shape& s) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE events(install TEXT NOT NULL, seq INTEGER NOT NULL, utc TEXT NOT NULL,"
                     " status TEXT NOT NULL, level INTEGER NOT NULL, build TEXT NOT NULL, platform TEXT NOT NULL,"
                     " PRIMARY KEY(install, seq)) WITHOUT ROWID; CREATE INDEX events_by_time ON events(utc);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events VALUES(?1, ?2, ?3, ?4, ?5, 'bench', 'desktop') ON CONFLICT DO NOTHING", -1, &ins, nullptr);
    auto t0 = Clock::now();
    long n = 0;
    for (int i = 0; i < s.installs; ++i) {
        std::string install = Install(i);
        for (int b = 0; b < s.batches; ++b) {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (auto& e : Events(s, b)) {
                std::string utc = e["utc"], status = e["status"], name = e["name"];
                sqlite3_bind_text(ins, 1, install.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(ins, 2, e["seq"].get<long>());
                sqlite3_bind_text(ins, 3, utc.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ins, 4, status.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(ins, 5, std::stoi(name));
                // The reset must come before the next binds, which SQLite refuses on a statement
                // that has been stepped and not reset.
                if (sqlite3_step(ins) != SQLITE_DONE) return 1;
                sqlite3_reset(ins);
                // Adds 1 for a row inserted and 0 for one the conflict clause skipped.
                n += sqlite3_changes(db);
            }
            // With synchronous=FULL the commit syncs the write-ahead log, so each batch pays for
            // that sync whatever its size.
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
        }
    }
    Report(std::chrono::duration<double>(Clock::now() - t0).count(), n, s);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    return 0;
}

// The floor on PostgreSQL: the same multi-row insert a batch, one connection, one process.
int FloorPostgres(const std::string& url, const Shape& s) {
    pqxx::connection c(url);
    {
        // The inner block ends this transaction object before the next is made: a pqxx connection
        // has one transaction at a time.
        pqxx::work w(c);
        w.exec("DROP TABLE IF EXISTS events_floor");
        w.exec("CREATE TABLE events_floor(install text NOT NULL, seq bigint NOT NULL, utc timestamptz NOT NULL,"
               " status text NOT NULL, level integer NOT NULL, build text NOT NULL, platform text NOT NULL,"
               " received timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (install, seq))");
        w.exec("CREATE INDEX ON events_floor(utc)");
        w.commit();
    }
    // Prepared after the commit because the statement names the new table. Unnesting the four
    // arrays side by side gives one row per event, so a batch is one statement whatever its size.
    c.prepare("ins", "INSERT INTO events_floor(install, seq, utc, status, level, build, platform) "
                     "SELECT $1, s, u::timestamptz, st, l, 'bench', 'desktop' "
                     "FROM unnest($2::bigint[], $3::text[], $4::text[], $5::int[]) AS t(s, u, st, l) ON CONFLICT DO NOTHING");
    auto t0 = Clock::now();
    long n = 0;
    for (int i = 0; i < s.installs; ++i) {
        for (int b = 0; b < s.batches; ++b) {
            // The columns are built as PostgreSQL array literals: the first two events give seqs
            // {1,2}, statuses {complete,start} and levels {1,2}. Elements go in unquoted, which
            // works only while no value holds a comma, brace, quote or backslash.
            std::string seqs = "{", utcs = "{", statuses = "{", levels = "{";
            bool first = true;
            for (auto& e : Events(s, b)) {
                if (!first) seqs += ',', utcs += ',', statuses += ',', levels += ',';
                first = false;
                seqs += std::to_string(e["seq"].get<long>());
                utcs += e["utc"].get<std::string>();
                statuses += e["status"].get<std::string>();
                levels += e["name"].get<std::string>();
            }
            pqxx::work w(c);
            n += static_cast<long>(w.exec_prepared("ins", Install(i), seqs + "}", utcs + "}", statuses + "}", levels + "}").affected_rows());
            w.commit();
        }
    }
    Report(std::chrono::duration<double>(Clock::now() - t0).count(), n, s);
    pqxx::work w(c);
    w.exec("DROP TABLE events_floor");
    w.commit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"collector load"};
    std::string url, token, floor;
    Shape s;
    int concurrency = 200;
    app.add_option("--url", url);
    app.add_option("--token", token);
    app.add_option("--floor", floor);
    app.add_option("--installs", s.installs);
    app.add_option("--batches", s.batches);
    app.add_option("--events", s.events);
    app.add_option("--concurrency", concurrency);
    CLI11_PARSE(app, argc, argv);
    try {
        // The prefix's seven characters are cut off, so sqlite:/tmp/a.db opens /tmp/a.db; any
        // other non-empty value goes to PostgreSQL as its connection string.
        if (floor.rfind("sqlite:", 0) == 0) return FloorSqlite(floor.substr(7), s);
        if (!floor.empty()) return FloorPostgres(floor, s);
        return Load(url, token, s, concurrency);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "collector_load: %s\n", e.what());
        return 1;
    }
}
