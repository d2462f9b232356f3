// The collector over HTTP: limits, an unavailable store, the funnel, the game's files.

#include <gtest/gtest.h>

#include <fstream>

#include "CollectorTest.h"

namespace gc::collector::test {
namespace {

// Exercises the collector through real HTTP requests instead of calling its handlers. Each test
// opens a store, passes it with a ServiceConfig to a LocalCollector and sends requests through
// that collector's client; the store and any folder must therefore outlive the collector, which
// the declaration order ensures. Some results are read from the responses, others straight from
// the store. Post returns the HTTP status, or -1 when no response came, so a broken connection
// fails a status check instead of dereferencing an empty result.
int Post(httplib::Client& client, const json& batch, std::string* retryAfter = nullptr) {
    auto res = client.Post("/v1/events", batch.dump(), "application/json");
    if (!res) return -1;
    if (retryAfter) *retryAfter = res->get_header_value("Retry-After");
    return res->status;
}

TEST(CollectorLimits, TooFastFromOneInstallOrAddressIs429UntilTimePasses) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    double now = 1000;
    ServiceConfig config;
    // Time stands still until the test moves `now`, so no token comes back while the requests run.
    // The lambda holds a reference, so `now` has to outlive the collector.
    config.monotonicSeconds = [&] { return now; };
    config.installRate = 1;
    config.installBurst = 3;
    config.addressRate = 2;
    config.addressBurst = 6;
    LocalCollector collector(*store, config);
    auto client = collector.Client();
    int seq = 0;
    // One counter serves all installs, so no batch repeats an install and seq pair; a duplicate
    // would be answered but not add to the stored count.
    auto next = [&](int install) { ++seq; return BatchJson(InstallId(install), {{seq, "start", 1}}); };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Post(client, next(1)), 200);
    std::string retry;
    EXPECT_EQ(Post(client, next(1), &retry), 429);
    // The install's bucket is empty and refills at one token a second, hence a wait of one second.
    EXPECT_EQ(retry, "1");
    // Another install from the same address goes on until the address's burst is spent.
    EXPECT_EQ(Post(client, next(2)), 200);
    EXPECT_EQ(Post(client, next(2)), 200);
    // Install 3 has sent nothing before, so this refusal is the address's. Its burst of six went
    // on three accepted posts, one refused post and two more accepted: a post refused for its
    // install still costs an address token.
    EXPECT_EQ(Post(client, next(3), &retry), 429);
    EXPECT_FALSE(retry.empty());
    now += 1;  // two address tokens back, one install token
    EXPECT_EQ(Post(client, next(1)), 200);
    // The address still has one of its two new tokens; install 1 has already spent its single one.
    EXPECT_EQ(Post(client, next(1)), 429);
    // A refused batch was not stored: six went through.
    EXPECT_EQ(StoredEvents(*store), 6);
}

TEST(CollectorStoreDown, EventsAre503AndHealthSaysSo) {
    // Opening succeeds although nothing listens on this port, so the failure shows up in each
    // request. The timeout bounds how long a connection attempt can hold up the test.
    auto store = OpenStore("postgresql://127.0.0.1:1/none?connect_timeout=2", 1);
    LocalCollector collector(*store, {});
    auto client = collector.Client();
    auto res = client.Post("/v1/events", BatchJson(InstallId(1), {{1, "start", 1}}).dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->get_header_value("Retry-After"), "5");
    EXPECT_EQ(client.Get("/healthz")->status, 503);
    // An outage must not look like a funnel without any levels.
    EXPECT_EQ(client.Get("/v1/funnel", {{"Authorization", "Bearer test-token"}})->status, 503);
}

TEST(CollectorFunnel, PerLevelInstallsTriesAndDropOff) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    // As the game reports: no start for level 1. A clears 1, fails 2 twice, clears it, quits.
    // B fails 1, clears it, quits. C fails 1 and leaves; later it tries boss level 5.
    store->Append(MakeBatch(InstallId(1), {{1, "complete", 1}, {2, "start", 2}, {3, "fail", 2},
                                           {4, "start", 2}, {5, "fail", 2}, {6, "start", 2}, {7, "complete", 2}}));
    store->Append(MakeBatch(InstallId(2), {{1, "fail", 1}, {2, "complete", 1}}));
    // Midnight on the 9th is the first instant after the 8th, so the range below has to drop it
    // even when `to` counts as a whole day.
    store->Append(MakeBatch(InstallId(3), {{1, "fail", 1}, {2, "start", 5, "2027-01-09T00:00:00.000Z"}}));
    LocalCollector collector(*store, {});
    auto client = collector.Client();
    auto res = client.Get("/v1/funnel?from=2027-01-01&to=2027-01-08", {{"Authorization", "Bearer test-token"}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    json f = json::parse(res->body);
    EXPECT_EQ(f["from"], "2027-01-01");
    EXPECT_EQ(f["to"], "2027-01-08");
    ASSERT_EQ(f["levels"].size(), 2u);  // level 5 fell outside the range
    json l1 = f["levels"][0], l2 = f["levels"][1];
    EXPECT_EQ(l1["level"], 1);
    // A, B and C each reach level 1 through a completion or a failure alone, while `started` stays
    // 0.
    EXPECT_EQ(l1["reached"], 3);
    EXPECT_EQ(l1["started"], 0);
    EXPECT_EQ(l1["completed"], 2);
    // B and C, counted as installs. B also counts as completed, so the two figures may overlap.
    EXPECT_EQ(l1["failed"], 2);
    EXPECT_EQ(l1["tries"], 4);  // no starts: completions and failures
    EXPECT_DOUBLE_EQ(l1["triesPerCompletion"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(l1["failRate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(l1["dropOff"].get<double>(), 2.0 / 3.0);  // of A, B and C only A went on
    EXPECT_EQ(l2["starts"], 3);
    EXPECT_EQ(l2["tries"], 3);
    // A alone played level 2: three starts over one completion.
    EXPECT_DOUBLE_EQ(l2["triesPerCompletion"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(l2["dropOff"].get<double>(), 1.0);
    EXPECT_EQ(l2["boss"], false);
    // Without dates the range is open, so C's later event counts. Levels without events are left
    // out, which puts level 5 at index 2.
    auto all = json::parse(client.Get("/v1/funnel", {{"Authorization", "Bearer test-token"}})->body);
    ASSERT_EQ(all["levels"].size(), 3u);
    EXPECT_EQ(all["levels"][2]["level"], 5);
    EXPECT_EQ(all["levels"][2]["boss"], true);
    // One start and no completion leaves nothing to divide by, so the ratio is null rather than 0.
    EXPECT_TRUE(all["levels"][2]["triesPerCompletion"].is_null());
    EXPECT_DOUBLE_EQ(all["levels"][2]["dropOff"].get<double>(), 1.0);  // no one reached level 6
    EXPECT_EQ(client.Get("/healthz")->status, 200);
}

TEST(CollectorWebFiles, PrecompressedTwinsAndNothingOutsideTheFolder) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    auto web = dir.path() / "web";
    std::filesystem::create_directories(web / "sub");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server reads it. The folder has to exist already, as ofstream creates none.
    auto write = [](const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; };
    write(web / "index.html", "<!doctype html>game");
    write(web / "gatecrash.wasm", "raw");
    write(web / "gatecrash.wasm.br", "brotli bytes");
    write(web / "gatecrash.wasm.gz", "gzip bytes");
    write(web / "sub" / "a.js", "js");
    write(dir.path() / "secret.txt", "secret");
    // The link's own path lies inside the web folder and only its target lies outside, so looking
    // for ".." in the request would not catch it.
    std::filesystem::create_symlink(dir.path() / "secret.txt", web / "link.txt");
    ServiceConfig config;
    config.webDir = web.string();
    LocalCollector collector(*store, config);
    auto client = collector.Client();
    auto index = client.Get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_EQ(index->body, "<!doctype html>game");
    // The game's page learns from a HEAD that its own origin takes its events.
    auto head = client.Head("/index.html");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("X-Gatecrash-Collector"), "1");
    struct Case {
        const char* accept;
        const char* body;
        const char* coding;
    };
    // Brotli wins although gzip is named first, q=0 rules a coding out, and identity gets the raw
    // file with no Content-Encoding, which reads back as an empty string.
    for (const Case& c : {Case{"gzip, br", "brotli bytes", "br"}, Case{"gzip", "gzip bytes", "gzip"},
                          Case{"br;q=0, gzip", "gzip bytes", "gzip"}, Case{"identity", "raw", ""}}) {
        // Bytes as stored: the client's own decoding is not wanted here.
        httplib::Client raw = collector.Client();
        raw.set_decompress(false);
        auto res = raw.Get("/gatecrash.wasm", {{"Accept-Encoding", c.accept}});
        ASSERT_TRUE(res) << c.accept;
        EXPECT_EQ(res->body, c.body) << c.accept;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding) << c.accept;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/wasm");
        // Expected on the raw answer too, so that a cache keeps the variants apart.
        EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding");
        // The ETag goes back with the same Accept-Encoding, so it is compared against the same
        // variant.
        auto again = raw.Get("/gatecrash.wasm", {{"Accept-Encoding", c.accept}, {"If-None-Match", res->get_header_value("ETag")}});
        EXPECT_EQ(again->status, 304) << c.accept;
    }
    EXPECT_EQ(client.Get("/sub/a.js")->body, "js");
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/missing.js", "/.hidden"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_NE(res->status, 200) << path;
        EXPECT_EQ(res->body.find("secret\n") , std::string::npos);
        EXPECT_NE(res->body, "secret") << path;
    }
}

TEST(CollectorWebFiles, TheBuildsServingRulesChooseTwinsAndCacheHeaders) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    auto web = dir.path() / "web";
    std::filesystem::create_directories(web / "icons");
    auto write = [](const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; };
    // The rules name gzip only and give a longer cache time to paths under icons/; other files
    // fall to cacheDefault.
    write(web / "serving.json", R"({"precompressed": {"gzip": ".gz"}, "cacheDefault": "no-cache",
                                   "cache": [["icons/", "public, max-age=604800"]]})");
    write(web / "gatecrash.data", "raw");
    write(web / "gatecrash.data.gz", "gzip bytes");
    write(web / "gatecrash.data.br", "brotli bytes");
    write(web / "icons" / "logo.svg", "<svg/>");
    ServiceConfig config;
    config.webDir = web.string();
    LocalCollector collector(*store, config);
    httplib::Client client = collector.Client();
    // The twins hold plain text, not real compressed data, so a decoding client could not give the
    // body back.
    client.set_decompress(false);
    // Only the twins the build lists: no brotli here.
    auto data = client.Get("/gatecrash.data", {{"Accept-Encoding", "br, gzip"}});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->body, "gzip bytes");
    EXPECT_EQ(data->get_header_value("Cache-Control"), "no-cache");
    auto icon = client.Get("/icons/logo.svg");
    EXPECT_EQ(icon->get_header_value("Cache-Control"), "public, max-age=604800");
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/svg+xml");
    auto again = client.Get("/icons/logo.svg", {{"If-Modified-Since", icon->get_header_value("Last-Modified")}});
    EXPECT_EQ(again->status, 304);
    // A twin is reached only through negotiation on the plain name, not by its own.
    EXPECT_EQ(client.Get("/gatecrash.data.gz")->status, 404);
}

}  // namespace
}  // namespace gc::collector::test
