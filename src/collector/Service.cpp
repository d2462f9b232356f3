/*
 * Answers the collector's HTTP requests: it takes event batches and daily results, reports the
 * funnel and the daily board, and serves the dashboard and the browser game's files. The
 * constructor sets up the server and its routes; then Bind, then Run, which blocks until Stop is
 * called from another thread. A write passes the address limit, size and type checks, then
 * parsing, then the install limit, before it reaches the store; a daily result must also match a
 * re-play. Handlers run on several threads at once and share the store, the rate limiters and the
 * flag that remembers a failing store.
 */
#include "collector/Service.h"

#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "collector/Batch.h"
#include "collector/Daily.h"
#include "collector/Funnel.h"
#include "collector/Log.h"

namespace gc::collector {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// GetDashboard sets this cookie and Authorized reads it back.
constexpr const char* kTokenCookie = "gc_read";
constexpr int kStoreRetrySeconds = 5;

// Returns nothing, so a handler can refuse and leave in one statement: return Error(...). It
// replaces status and body but keeps headers already set, such as Retry-After.
void Error(httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(json{{"error", reason}}.dump() + "\n", "application/json");
}

// The match is by exact, case-sensitive extension; an unknown one is sent as plain bytes. SendFile
// passes the original name and not the twin's, so app.js.br still goes out as JavaScript.
std::string ContentTypeOf(const fs::path& p) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"}, {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"}, {".data", "application/octet-stream"},
        {".png", "image/png"}, {".svg", "image/svg+xml"}, {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"}, {".mp4", "video/mp4"}, {".map", "application/json"},
    };
    std::string ext = p.extension().string();
    for (auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file counts as read: inserting nothing sets the fail bit on ss, not on in.
    return static_cast<bool>(in) || in.eof();
}

// A file under `root` named by a request path, or nothing: no "..", no hidden names, and the
// resolved file (after links) must still be under the root.
std::optional<fs::path> FileUnder(const std::string& root, const std::string& urlPath) {
    if (root.empty() || urlPath.empty() || urlPath[0] != '/') return std::nullopt;
    std::string rel = urlPath.substr(1);
    // A directory stands for its index page: "/" becomes "index.html" and "/levels/" becomes
    // "levels/index.html". GetWebFile repeats this rule for the cache lookup, so the two must
    // change together.
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    if (rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos)
        return std::nullopt;
    // A leading dot covers "..", "." and hidden names in one test, at any depth.
    for (const auto& part : fs::path(rel))
        if (part.empty() || part.string()[0] == '.') return std::nullopt;
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // For a request such as "//etc/hosts", rel is itself absolute and the / operator drops base
    // altogether; the comparison with base below is what refuses it. A file that does not exist
    // gives an error here.
    fs::path file = fs::canonical(base / rel, ec);
    if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
    // Compared component by component, not as text: with a base of /srv/web, /srv/web2/a.js shares
    // the leading characters but differs at the second component, so it is refused.
    auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (b != base.end()) return std::nullopt;
    return file;
}

// Tells whether the client takes a coding, by the first item of Accept-Encoding that names it.
// Names must match exactly and "*" is not expanded, so a client that sends only "*" gets the plain
// file. An empty or absent header accepts nothing.
bool Accepts(const httplib::Request& req, const char* coding) {
    const std::string& ae = req.get_header_value("Accept-Encoding");
    // Tokens separated by commas, each maybe with ";q=": a q of 0 refuses the coding.
    std::size_t at = 0;
    while (at <= ae.size()) {
        std::size_t end = ae.find(',', at);
        if (end == std::string::npos) end = ae.size();
        std::string item = ae.substr(at, end - at);
        std::size_t semi = item.find(';');
        std::string name = item.substr(0, semi);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == coding) {
            if (semi == std::string::npos) return true;
            std::string q = item.substr(semi + 1);
            q.erase(0, q.find_first_not_of(' '));
            // Refused only when the weight starts with "q=0" and holds nothing but those
            // characters, zeros and dots: "q=0" and "q=0.000" refuse, while "q=0.5" has a 5 and
            // accepts.
            return !(q.rfind("q=0", 0) == 0 && q.find_first_not_of("q=0.", 0) == std::string::npos);
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

// How the browser build wants to be served (its serving.json): which precompressed twins sit
// beside its files, and each path's Cache-Control. Without one: .br and .gz twins, no-cache.
ServingRules ServingRules::Load(const std::string& dir) {
    // Starts from the defaults and overrides what the file states. A missing file is normal and
    // passes without a log line; an entry of the wrong type is skipped and the others still count.
    ServingRules rules;
    rules.twins = {{"br", ".br"}, {"gzip", ".gz"}};
    std::string text;
    if (dir.empty() || !ReadFile(fs::path(dir) / "serving.json", text)) return rules;
    // With exceptions turned off, a syntax error gives a discarded value, which is no object
    // either, so one test catches both malformed text and JSON of another shape.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        LogLine("error: " + dir + "/serving.json is not JSON; serving with the defaults");
        return rules;
    }
    if (doc.contains("precompressed") && doc["precompressed"].is_object()) {
        // The file's list replaces the default twins as a whole: an empty object means that no
        // twins are served.
        rules.twins.clear();
        // Brotli first when the build has it: smaller than gzip.
        for (const char* coding : {"br", "gzip"})
            if (doc["precompressed"].contains(coding) && doc["precompressed"][coding].is_string())
                rules.twins.emplace_back(coding, doc["precompressed"][coding].get<std::string>());
    }
    if (doc.contains("cacheDefault") && doc["cacheDefault"].is_string())
        rules.cacheDefault = doc["cacheDefault"].get<std::string>();
    if (doc.contains("cache") && doc["cache"].is_array())
        for (const json& rule : doc["cache"])
            if (rule.is_array() && rule.size() == 2 && rule[0].is_string() && rule[1].is_string())
                rules.cache.emplace_back(rule[0].get<std::string>(), rule[1].get<std::string>());
    return rules;
}

// The first rule that matches wins, so a narrow rule has to stand before a wide one. A rule ending
// in a slash covers all below it, any other just the one file: "assets/" matches "assets/a.png",
// "index.html" only itself. The path comes without its leading slash.
std::string ServingRules::CacheControl(const std::string& rel) const {
    for (const auto& [prefix, value] : cache)
        if (rel == prefix || (!prefix.empty() && prefix.back() == '/' && rel.rfind(prefix, 0) == 0))
            return value;
    return cacheDefault;
}

// Judges by the ending alone, whether or not the file exists. The path must be longer than the
// suffix, so a bare suffix does not count as a twin.
bool ServingRules::IsTwin(const std::string& path) const {
    for (const auto& [coding, suffix] : twins)
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

namespace {

// Sends a file, or its precompressed twin when the client takes that coding; revalidated by
// ETag and Last-Modified, so a new build is seen at the next load.
void SendFile(const httplib::Request& req, httplib::Response& res, const fs::path& file,
              const ServingRules& rules, const std::string& rel) {
    fs::path chosen = file;
    std::string coding;
    std::error_code ec;
    // The order of the twins is the preference: the first one that the client accepts and that
    // exists is sent. The client's q weights only rule a coding out; they do not rank it.
    for (const auto& [c, suffix] : rules.twins) {
        fs::path twin = file;
        twin += suffix;
        if (Accepts(req, c.c_str()) && fs::is_regular_file(twin, ec)) {
            chosen = twin;
            coding = c;
            break;
        }
    }
    struct stat st {};
    if (::stat(chosen.c_str(), &st) != 0) return Error(res, 404, "not found");
    char etag[64];
    // Size and modification time in nanoseconds, both in hex, then the coding: a 4096-byte brotli
    // twin starts with 1000- and ends with br. The coding keeps a cached compressed body from
    // being confirmed as the plain one.
    std::snprintf(etag, sizeof etag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                  coding.c_str());
    std::tm tm{};
    // gmtime_r fills a local tm; gmtime's shared buffer could be overwritten by another request
    // thread.
    gmtime_r(&st.st_mtime, &tm);
    char modified[64];
    std::strftime(modified, sizeof modified, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", modified);
    res.set_header("Cache-Control", rules.CacheControl(rel));
    // Shared caches must keep one copy per Accept-Encoding, or a client could be handed a coding
    // it does not take.
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("X-Content-Type-Options", "nosniff");
    // When the client sends an ETag, its date is ignored: two writes within one second share a
    // Last-Modified but can differ in the tag. Both are compared as whole strings, so any other
    // spelling leads to a full send, not to a stale page.
    bool fresh = req.has_header("If-None-Match") ? req.get_header_value("If-None-Match") == etag
                                                 : req.get_header_value("If-Modified-Since") == modified;
    // The headers above are set before this return so that a 304 carries them as well.
    if (fresh) {
        res.status = 304;
        return;
    }
    std::string body;
    if (!ReadFile(chosen, body)) return Error(res, 404, "not found");
    if (!coding.empty()) res.set_header("Content-Encoding", coding);
    res.set_content(std::move(body), ContentTypeOf(file).c_str());
}

// Gives the first cookie of that name, or an empty string when there is none, which SameSecret
// turns down. The equals sign is part of the match, so a cookie whose name merely begins the same
// way is passed over.
std::string CookieValue(const httplib::Request& req, const std::string& name) {
    const std::string& cookies = req.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::string item = cookies.substr(at, end - at);
        item.erase(0, item.find_first_not_of(' '));
        if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// The default clock for the rate limiters. It does not jump when the system time is set, which
// would otherwise fill buckets at once or stall them.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// The wall clock, for what depends on the calendar: it is handed to the parsers and to the check
// of a board's date.
std::int64_t UnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A ratio that does not exist goes out as null, so a reader can tell it from a real 0.
json Number(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

}  // namespace

void LogLine(const std::string& line) {
    // Shared by all callers, so lines from different threads do not mix.
    static std::mutex mutex;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s gatecrash-collector: %s\n", when, line.c_str());
    std::fflush(stderr);
}

// Compares without stopping at the first difference, so the time taken does not tell how much of a
// guess was right. Empty never equals empty: if no token is configured, nobody is let in by
// sending none.
bool SameSecret(const std::string& a, const std::string& b) {
    // Unequal lengths have to count on their own: the shorter string is padded with zero bytes
    // below, so a string and the same one with a zero byte added would otherwise compare equal.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::string& longer = a.size() >= b.size() ? a : b;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0 && !a.empty();
}

// Makes 64 hex digits from 32 random bytes, the high half of each byte first: 0xa7 becomes "a7".
// Without a random source it throws and does not fall back to something guessable.
std::string MakeToken() {
    unsigned char bytes[32];
    std::size_t got = 0;
    // getrandom may hand over fewer bytes than asked, so the loop goes on from where it stopped.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) throw std::runtime_error("no random source for the read token");
        got += static_cast<std::size_t>(n);
    }
    static const char* kHex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

Service::Service(Store& store, ServiceConfig config)
    : store_(store),
      config_(std::move(config)),
      byInstall_(config_.installRate, config_.installBurst),
      byAddress_(config_.addressRate, config_.addressBurst),
      dailyByInstall_(config_.dailyRate, config_.dailyBurst) {
    // A clock given in the configuration stays in place, which lets a caller step time by hand.
    // The limiters do not hold a clock; the handlers pass the time in at each call.
    if (!config_.monotonicSeconds) config_.monotonicSeconds = SteadySeconds;
    if (!config_.unixMs) config_.unixMs = UnixMs;
    // Read once here and not at each request, so a changed serving.json does not take effect while
    // the service runs.
    webRules_ = ServingRules::Load(config_.webDir);
    int threads = config_.threads < 1 ? 1 : config_.threads;
    // The library takes ownership of the pool and deletes it. A handler holds one of these threads
    // until it returns, including while PostDaily waits for a re-play.
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // A body past the largest limit (a daily result's, with its replay) is answered 413 before it
    // is read whole, let alone parsed; the events route holds its own smaller one.
    server_.set_payload_max_length(kMaxDailyBodyBytes);
    server_.set_read_timeout(config_.timeoutSeconds, 0);
    server_.set_write_timeout(config_.timeoutSeconds, 0);
    server_.set_keep_alive_timeout(config_.timeoutSeconds);
    server_.set_keep_alive_max_count(1000);
    // The library listens with a backlog of 5: thousands of phones connecting at once would
    // see dropped handshakes (a second's retransmit each). The socket is kept to listen again.
    server_.set_socket_options([this](socket_t sock) {
        // Setting a callback replaces the library's default one, so the default options have to be
        // applied by hand.
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Refusals made through Error already have a body and keep it; this fills in only those
        // that have none, such as the library's own 413.
        if (!res.body.empty()) return;
        const char* reason = res.status == 413 ? "body too large"
                             : res.status == 404 ? "not found"
                                                 : "bad request";
        Error(res, res.status, reason);
    });
    server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // The details go to the log alone; the client is told no more than "internal error".
        LogLine("error: a request failed: " + what);
        Error(res, 500, "internal error");
    });
    AddRoutes();
}

// Every route of the collector. A new endpoint goes here, its handler beside the others.
void Service::AddRoutes() {
    // Turns a member function into the callable the library wants. It captures this, so the
    // Service must stay where it is for as long as the server runs.
    auto bind = [this](void (Service::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
    };
    server_.Post("/v1/events", bind(&Service::PostEvents));
    // A page on another origin may send events (writing needs no credentials).
    server_.Options("/v1/events", [](const httplib::Request&, httplib::Response& res) {
        // The browser asks this before it posts JSON from another origin, and may remember the
        // answer for a day (86400 seconds).
        res.status = 204;
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    });
    // The pattern checks only the shape, so 2024-99-99 gets this far; the handler takes the date
    // from the first group and has it checked.
    server_.Post(R"(/v1/daily/([0-9]{4}-[0-9]{2}-[0-9]{2}))", bind(&Service::PostDaily));
    server_.Options(R"(/v1/daily/([0-9]{4}-[0-9]{2}-[0-9]{2}))", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    });
    server_.Get(R"(/v1/daily/([0-9]{4}-[0-9]{2}-[0-9]{2})/board)", bind(&Service::GetDailyBoard));
    // The library tries patterns in the order they were added, so the catch-all at the end has to
    // stay last: a GET route added after it would not be reached.
    server_.Get("/v1/funnel", bind(&Service::GetFunnel));
    server_.Get("/healthz", bind(&Service::GetHealth));
    server_.Get("/dashboard", bind(&Service::GetDashboard));
    server_.Get(R"(/dashboard/[A-Za-z0-9_.-]+)", bind(&Service::GetDashboard));
    // Without the game's files the dashboard is the front page.
    server_.Get(R"(/.*)", bind(&Service::GetWebFile));
}

bool Service::Bind() {
    bool bound;
    if (config_.port == 0) {
        // Port 0 lets the system choose; port_ then holds the real port, or a value below 1 on
        // failure.
        port_ = server_.bind_to_any_port(config_.host);
        bound = port_ > 0;
    } else {
        port_ = config_.port;
        bound = server_.bind_to_port(config_.host, config_.port);
    }
    // Listening again on a listening socket only changes its backlog (capped by somaxconn).
    if (bound && listenSocket_ >= 0) ::listen(listenSocket_, 4096);
    return bound;
}

void Service::Run() {
    // A stop that came before this point skips listening altogether. runEnded_ is set on both
    // paths, as Stop may be waiting for it.
    if (!stopRequested_) server_.listen_after_bind();
    runEnded_ = true;
}

// httplib's stop() does nothing before the accept loop has begun: a stop that comes that
// early waits for it (Run follows Bind at once).
void Service::Stop() {
    // Set before the wait: a Run that has not begun sees it and ends at once, while one already
    // past its check soon reports that it is running. Either way the loop below ends, provided
    // that Run is called at all; after a Bind without a Run this would wait forever.
    stopRequested_ = true;
    while (!server_.is_running() && !runEnded_) std::this_thread::yield();
    server_.stop();
}

// The handlers that catch StoreUnavailable end here, and call StoreWorked after a success. Because
// exchange returns the old value in one step, only one of several threads failing together writes
// the log line.
void Service::StoreFailed(const StoreUnavailable& e, httplib::Response& res) {
    // One line when the store goes away, one when it is back: not one per request.
    if (!storeFailing_.exchange(true)) LogLine(std::string("error: store unavailable: ") + e.what());
    res.set_header("Retry-After", std::to_string(kStoreRetrySeconds));
    Error(res, 503, "store unavailable");
}

void Service::StoreWorked() {
    if (storeFailing_.exchange(false)) LogLine("store available again");
}

// What every write route checks before it parses a body: the sender's rate, the size, the type.
bool Service::AdmitWrite(const httplib::Request& req, httplib::Response& res, std::size_t maxBytes,
                         const char* tooLarge) {
    // Set before any check, so that a page on another origin can read the refusals too and not
    // just the successes.
    res.set_header("Access-Control-Allow-Origin", "*");
    int retry = 0;
    // Comes first, so malformed and oversized posts use up the address's allowance as well.
    // GetDailyBoard draws on the same buckets.
    if (!byAddress_.Allow(req.remote_addr, config_.monotonicSeconds(), retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        Error(res, 429, "too many requests from this address");
        return false;
    }
    // The server's own limit is that of the largest route; this one is the route's, so an events
    // body can pass the first and still fail here.
    if (req.body.size() > maxBytes) {
        Error(res, 413, tooLarge);
        return false;
    }
    // text/plain too: a page's sendBeacon to another origin can send nothing else unasked.
    std::string type = req.get_header_value("Content-Type");
    // Drops parameters: "application/json; charset=utf-8" becomes "application/json". A missing
    // header leaves an empty type, which is refused.
    type = type.substr(0, type.find(';'));
    if (type != "application/json" && type != "text/plain") {
        Error(res, 400, "Content-Type must be application/json");
        return false;
    }
    return true;
}

bool Service::AllowInstall(RateLimiter& limiter, const std::string& install, const char* tooFast,
                           httplib::Response& res) {
    // Can run only after parsing, since the install is named inside the body. The caller picks the
    // limiter, so events and daily results use up separate allowances.
    int retry = 0;
    if (limiter.Allow(install, config_.monotonicSeconds(), retry)) return true;
    res.set_header("Retry-After", std::to_string(retry));
    Error(res, 429, tooFast);
    return false;
}

void Service::PostEvents(const httplib::Request& req, httplib::Response& res) {
    if (!AdmitWrite(req, res, kMaxBodyBytes, "body larger than 64 KiB")) return;
    Batch batch;
    // The parser returns a reason when it refuses and nothing when the batch is good, so a value
    // here means failure.
    if (auto reason = ParseBatch(req.body, config_.unixMs(), batch)) return Error(res, 400, *reason);
    if (!AllowInstall(byInstall_, batch.install, "too many requests from this install", res)) return;
    AppendResult r;
    try {
        r = store_.Append(batch);
    } catch (const StoreUnavailable& e) {
        return StoreFailed(e, res);
    }
    // Reached only after a successful append, so batches_ does not count refused or failed ones.
    StoreWorked();
    ++batches_;
    res.set_content(json{{"stored", r.stored}, {"duplicates", r.duplicates}}.dump() + "\n",
                    "application/json");
}

namespace {

constexpr int kAnswerTop = 5;  // the board's head, with a result's answer, for the game's card

// Shows the name PlayerName makes from the install and leaves the install id itself out, as boards
// go to anyone who asks.
json BoardRow(const DailyEntry& e, std::int64_t rank) {
    return json{{"rank", rank}, {"name", PlayerName(e.install)}, {"won", e.won}, {"frames", e.frames},
                {"percent", e.percent}};
}

// In board order; ties share the first one's rank.
json BoardRows(const std::vector<DailyEntry>& top) {
    json rows = json::array();
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < top.size(); ++i) {
        // Expects the rows sorted by score. After a tie the rank jumps to the row's position:
        // scores 90, 80, 80, 70 get ranks 1, 2, 2, 4. The list must start at the top of the board,
        // or the ranks would be too low.
        if (i == 0 || top[i].score != top[i - 1].score) rank = static_cast<std::int64_t>(i) + 1;
        rows.push_back(BoardRow(top[i], rank));
    }
    return rows;
}

}  // namespace

// A result is ranked only once the service's own re-play of its input ends the same way.
void Service::PostDaily(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    if (!AdmitWrite(req, res, kMaxDailyBodyBytes, "body larger than 1 MiB")) return;
    DailySubmission sub;
    if (auto reason = ParseDailySubmission(req.matches[1], req.body, config_.unixMs(), sub))
        return Error(res, 400, *reason);
    if (!AllowInstall(dailyByInstall_, sub.install, "too many results from this install", res)) return;
    // Asked before queueing, so a platform that is not set up here does not take up a place in the
    // queue.
    if (!config_.replayer || !config_.replayer->Serves(sub.platform))
        return Error(res, 503, "results of this platform cannot be re-played here");
    // Only the replay is moved out; the date and platform are copied, as the log line and the
    // entry below still need them.
    auto pending = config_.replayer->Submit(ReplayJob{sub.date, sub.platform, std::move(sub.replay)});
    if (!pending) {
        res.set_header("Retry-After", "10");
        return Error(res, 503, "busy re-playing: send it again later");
    }
    // Giving up drops the future but does not cancel the job: a worker still runs it, its outcome
    // goes unread and nothing is stored. The client has to send the result again.
    if (pending->wait_for(std::chrono::seconds(config_.replayWaitSeconds)) != std::future_status::ready) {
        res.set_header("Retry-After", "30");
        return Error(res, 503, "the re-play is taking long: send it again later");
    }
    const ReplayOutcome o = pending->get();
    // Must come before the comparison: when ran is false the other fields say nothing about the
    // try. The reason goes to the log, and the client gets a general answer.
    if (!o.ran) {
        LogLine("daily: a " + sub.platform + " result of " + sub.date + " was not re-played: " + o.error);
        return Error(res, 422, "the replay could not be re-played within the limits");
    }
    // Outcome and frame count must match exactly. The percentage counts only for a loss, within
    // 0.001: 47.1234 against 47.1230 differs by 0.0004 and passes, 47.12 against 47.13 does not. A
    // re-play that reached no decision never matches.
    const bool same = o.decided && o.won == sub.won && o.frames == sub.frames &&
                      (sub.won || std::fabs(o.percent - sub.percent) < 1e-3);
    if (!same) return Error(res, 422, "the re-play does not end as the result says: not ranked");
    DailyEntry entry;
    entry.date = sub.date;
    entry.install = sub.install;
    entry.build = sub.build;
    entry.platform = sub.platform;
    // The figures stored are those of the re-play, not those the client sent.
    entry.won = o.won;
    entry.frames = o.frames;
    // A win is stored as a full 100, whatever percentage the re-play gave, so wins do not differ
    // by it.
    entry.percent = o.won ? 100.0 : o.percent;
    entry.score = DailyScore(entry.won, entry.frames, entry.percent);
    bool kept = false;
    DailyStanding st;
    std::vector<DailyEntry> top;
    try {
        // Kept first, so that the standing and the board read next can take this result into
        // account.
        kept = store_.KeepDailyBest(entry);
        st = store_.Standing(sub.date, sub.install);
        top = store_.Board(sub.date, kAnswerTop);
    } catch (const StoreUnavailable& e) {
        return StoreFailed(e, res);
    }
    StoreWorked();
    // A share from 0 to 1: with 30 of 40 players behind it is 0.75. The test avoids a division by
    // zero.
    const double beaten = st.players > 0 ? static_cast<double>(st.behind) / static_cast<double>(st.players) : 0.0;
    // The figures here come from the player's standing entry, not from this try; "best" says
    // whether this try was kept.
    res.set_content(json{{"ranked", true}, {"best", kept}, {"name", PlayerName(sub.install)}, {"rank", st.rank},
                         {"players", st.players}, {"beaten", beaten}, {"won", st.entry.won},
                         {"frames", st.entry.frames}, {"percent", st.entry.percent}, {"top", BoardRows(top)}}
                            .dump() + "\n",
                    "application/json");
}

// The day's top 100, and the caller's own row when it names its install.
void Service::GetDailyBoard(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Cache-Control", "no-store");
    int retry = 0;
    if (!byAddress_.Allow(req.remote_addr, config_.monotonicSeconds(), retry)) {
        res.set_header("Retry-After", std::to_string(retry));
        return Error(res, 429, "too many requests from this address");
    }
    const std::string date = req.matches[1];
    // The route's pattern checked only the digits; this turns down impossible days and those
    // outside the window.
    if (!DailyDay(date, config_.unixMs())) return Error(res, 400, "the date must be a day of the last 30, YYYY-MM-DD");
    std::string install;
    if (req.has_param("install")) {
        install = req.get_param_value("install");
        if (!IsInstallId(install)) return Error(res, 400, "install must be 32 lowercase hex digits");
    }
    std::vector<DailyEntry> top;
    DailyStanding you;
    try {
        top = store_.Board(date, kBoardSize);
        // With an install, the whole standing is taken; without one, only the number of players is
        // copied, so no row of the caller's own appears.
        if (!install.empty()) you = store_.Standing(date, install);
        else you.players = store_.Standing(date, std::string(32, '0')).players;
    } catch (const StoreUnavailable& e) {
        return StoreFailed(e, res);
    }
    StoreWorked();
    // "you" is always present and stays null unless a standing was found, so a reader need not
    // test for the key.
    json out{{"date", date}, {"players", you.players}, {"top", BoardRows(top)}, {"you", nullptr}};
    if (you.found) {
        json me = BoardRow(you.entry, you.rank);
        me["beaten"] = you.players > 0 ? static_cast<double>(you.behind) / static_cast<double>(you.players) : 0.0;
        out["you"] = std::move(me);
    }
    res.set_content(out.dump() + "\n", "application/json");
}

bool Service::Authorized(const httplib::Request& req) const {
    const std::string& auth = req.get_header_value("Authorization");
    // The substring skips the 7 characters of "Bearer ". A wrong header is not final: the cookie
    // is still tried, and either one is enough.
    if (auth.rfind("Bearer ", 0) == 0 && SameSecret(auth.substr(7), config_.readToken)) return true;
    return SameSecret(CookieValue(req, kTokenCookie), config_.readToken);
}

void Service::GetFunnel(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Checked before the parameters, so a caller without the token learns nothing about them or
    // the store.
    if (!Authorized(req)) return Error(res, 401, "read token missing or wrong");
    TimeRange range;
    json meta = json::object();
    std::optional<std::int64_t> from, to;
    if (req.has_param("from")) {
        from = ParseDay(req.get_param_value("from"));
        if (!from) return Error(res, 400, "from must be a day, YYYY-MM-DD");
        range.from = FormatDay(*from);
        meta["from"] = range.from;
    }
    if (req.has_param("to")) {
        to = ParseDay(req.get_param_value("to"));
        if (!to) return Error(res, 400, "to must be a day, YYYY-MM-DD");
        // The range's end is the day after the one asked for, while the answer repeats the asked
        // day: for to=2024-03-31 the range ends at 2024-04-01 and the reply says 2024-03-31.
        range.to = FormatDay(*to + 1);  // the whole last day
        meta["to"] = FormatDay(*to);
    }
    // Equal days are fine and mean that one day. A bound that was not given leaves its side of the
    // range as it was and is missing from the answer.
    if (from && to && *from > *to) return Error(res, 400, "from is after to");
    std::vector<LevelCounts> counts;
    try {
        counts = store_.CountByLevel(range);
    } catch (const StoreUnavailable& e) {
        return StoreFailed(e, res);
    }
    StoreWorked();
    json levels = json::array();
    for (const FunnelLevel& l : BuildFunnel(counts)) {
        const LevelCounts& c = l.counts;
        levels.push_back({{"level", c.level}, {"boss", l.boss}, {"reached", c.reached},
                          {"started", c.started}, {"completed", c.completed}, {"failed", c.failed},
                          {"starts", c.starts}, {"completions", c.completions},
                          {"failures", c.failures}, {"tries", l.tries},
                          {"triesPerCompletion", Number(l.triesPerCompletion)},
                          {"failRate", Number(l.failRate)}, {"dropOff", Number(l.dropOff)}});
    }
    meta["levels"] = std::move(levels);
    res.set_content(meta.dump() + "\n", "application/json");
}

void Service::GetHealth(const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Asks the store directly and leaves the failing flag alone, so health checks do not write the
    // log lines about the store going away or coming back.
    if (store_.Ping()) {
        res.set_content("ok\n", "text/plain");
    } else {
        res.status = 503;
        res.set_content("store unavailable\n", "text/plain");
    }
}

void Service::GetDashboard(const httplib::Request& req, httplib::Response& res) {
    // 11 is the length of "/dashboard/"; the route wants at least one character after it, so the
    // cut stays within the path. "/" arrives by way of GetWebFile.
    std::string name = req.path == "/" || req.path == "/dashboard" ? "index.html"
                                                                   : req.path.substr(11);
    // The page's own files, and the chart library as npm installed it beside them.
    if (name == "chart.js") {
        // The outside name maps to one fixed file. Together with the list below, this means that
        // nothing else in the dashboard's directory can be fetched.
        name = "node_modules/chart.js/dist/chart.umd.js";
    } else if (name != "index.html" && name != "dashboard.js" && name != "dashboard.css" &&
               name != "icon.svg") {
        return Error(res, 404, "not found");
    }
    // Only the page itself asks for the token; its script, style and icon are sent without it. The
    // figures are guarded separately, in GetFunnel.
    if (name == "index.html") {
        // The token comes once in the address (printed at start), then lives in a cookie the
        // page's scripts cannot read; the address bar drops it.
        if (req.has_param("token")) {
            if (!SameSecret(req.get_param_value("token"), config_.readToken))
                return Error(res, 401, "read token wrong");
            res.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + config_.readToken +
                                             "; Path=/; HttpOnly; SameSite=Strict");
            // 303 makes the browser fetch the plain address with a GET, now carrying the cookie,
            // and this time it passes the check below.
            res.set_redirect("/dashboard", 303);
            return;
        }
        if (!Authorized(req)) {
            // Written as a page and not through Error, since a person in a browser reads this one.
            res.status = 401;
            res.set_content(
                "<!doctype html><meta charset=utf-8><title>Gatecrash funnel</title>"
                "<link rel=icon href=/dashboard/icon.svg>"
                "<p>The dashboard needs the read token: open the address the collector printed "
                "at start (it ends in ?token=...).</p>\n",
                "text/html; charset=utf-8");
            return;
        }
        // The page may load only from its own origin, apart from inline styles, and may not be
        // framed by another page.
        res.set_header("Content-Security-Policy",
                       "default-src 'self'; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'");
    }
    // FileUnder expects a request path, hence the slash in front of the name.
    auto file = FileUnder(config_.dashboardDir, "/" + name);
    if (!file) return Error(res, 404, "not found");
    SendFile(req, res, *file, dashboardRules_, name);
}

void Service::GetWebFile(const httplib::Request& req, httplib::Response& res) {
    // Without a game directory only "/" is answered, with the dashboard and its token check; other
    // paths are not found.
    if (config_.webDir.empty()) {
        if (req.path == "/") return GetDashboard(req, res);
        return Error(res, 404, "not found");
    }
    // The twins are sent in place of their files, never asked for by name.
    if (webRules_.IsTwin(req.path)) return Error(res, 404, "not found");
    auto file = FileUnder(config_.webDir, req.path);
    if (!file) return Error(res, 404, "not found");
    // Tells the game's page that its own origin takes its events (web/page/app.js asks with a
    // HEAD of a file it has, so another server answers without an error either way).
    res.set_header("X-Gatecrash-Collector", "1");
    // Must name the same file that FileUnder chose, without the leading slash, or a cache rule for
    // "index.html" would not apply to a request for "/".
    std::string rel = req.path.substr(1);
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    SendFile(req, res, *file, webRules_, rel);
}

}  // namespace gc::collector
