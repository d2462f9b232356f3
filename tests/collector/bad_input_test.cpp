// Strangers' input: each request of the table gets its answer, and nothing of it is stored.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "CollectorTest.h"

namespace gc::collector::test {
namespace {

const std::string kInstall = InstallId(7);

json Valid() { return BatchJson(kInstall, {{1, "start", 1}, {2, "complete", 1}}); }
json WithEvent(const char* field, json value) {
    json b = Valid();
    b["events"][0][field] = std::move(value);
    return b;
}
json WithTop(const char* field, json value) {
    json b = Valid();
    b[field] = std::move(value);
    return b;
}

struct BadCase {
    const char* what;
    std::string body;
    int status;
    const char* contentType = "application/json";
};

std::vector<BadCase> Cases() {
    const std::string sql = "x'); DROP TABLE events; --";
    json unknownEventField = Valid();
    unknownEventField["events"][0]["extra"] = 1;
    json tooMany = BatchJson(kInstall, {});
    for (int i = 1; i <= 101; ++i) tooMany["events"].push_back({{"seq", i}, {"utc", "2027-01-04T12:00:00.000Z"}, {"status", "start"}, {"name", "1"}});
    json hundredThousand = BatchJson(kInstall, {});
    for (int i = 1; i <= 100000; ++i) hundredThousand["events"].push_back({{"seq", i}, {"utc", "2027-01-04T12:00:00.000Z"}, {"status", "start"}, {"name", "1"}});
    json twice = BatchJson(kInstall, {{5, "start", 1}, {5, "fail", 1}});
    return {
        {"malformed JSON", "{\"install\": ", 400},
        {"not an object", "[1,2]", 400},
        {"invalid UTF-8", "{\"install\": \"\xff\xfe\"}", 400},
        {"nested deep", std::string(5000, '[') + std::string(5000, ']'), 400},
        {"wrong content type", Valid().dump(), 400, "text/html"},
        {"install a number", WithTop("install", 7).dump(), 400},
        {"install upper-case hex", WithTop("install", "0123456789ABCDEF0123456789ABCDEF").dump(), 400},
        {"install missing", [] { json b = Valid(); b.erase("install"); return b.dump(); }(), 400},
        {"build with a space", WithTop("build", "0.1 beta").dump(), 400},
        {"platform unknown", WithTop("platform", "console").dump(), 400},
        {"events an object", WithTop("events", json::object()).dump(), 400},
        {"events empty", WithTop("events", json::array()).dump(), 400},
        {"unknown top-level field", WithTop("user", "me").dump(), 400},
        {"unknown event field", unknownEventField.dump(), 400},
        {"101 events", tooMany.dump(), 400},
        {"a seq twice in a batch", twice.dump(), 400},
        {"seq a string", WithEvent("seq", "1").dump(), 400},
        {"seq a fraction", WithEvent("seq", 1.5).dump(), 400},
        {"seq zero", WithEvent("seq", 0).dump(), 400},
        {"seq negative", WithEvent("seq", -1).dump(), 400},
        {"seq past 2^53", WithEvent("seq", 9007199254740992LL).dump(), 400},
        {"seq past 64 bits", [] { auto s = Valid().dump(); auto at = s.find("\"seq\":1"); return s.replace(at, 7, "\"seq\":184467440737095516160"); }(), 400},
        {"seq in exponent form", [] { auto s = Valid().dump(); auto at = s.find("\"seq\":1"); return s.replace(at, 7, "\"seq\":1e3"); }(), 400},
        {"status unknown", WithEvent("status", "win").dump(), 400},
        {"status differently cased", WithEvent("status", "Start").dump(), 400},
        {"name zero", WithEvent("name", "0").dump(), 400},
        {"name with a leading zero", WithEvent("name", "01").dump(), 400},
        {"name with a sign", WithEvent("name", "+1").dump(), 400},
        {"name negative", WithEvent("name", "-1").dump(), 400},
        {"name past the last level", WithEvent("name", "1000001").dump(), 400},
        {"name a word", WithEvent("name", "level1").dump(), 400},
        {"name a number", WithEvent("name", 1).dump(), 400},
        {"name empty", WithEvent("name", "").dump(), 400},
        {"utc not a time", WithEvent("utc", "yesterday").dump(), 400},
        {"utc a day that is not", WithEvent("utc", "2027-02-29T12:00:00.000Z").dump(), 400},
        {"utc without milliseconds", WithEvent("utc", "2027-01-04T12:00:00Z").dump(), 400},
        {"SQL in install", WithTop("install", sql).dump(), 400},
        {"SQL in build", WithTop("build", sql).dump(), 400},
        {"SQL in platform", WithTop("platform", sql).dump(), 400},
        {"SQL in utc", WithEvent("utc", sql).dump(), 400},
        {"SQL in status", WithEvent("status", sql).dump(), 400},
        {"SQL in name", WithEvent("name", "1; DROP TABLE events").dump(), 400},
        {"body past 64 KiB", std::string(64 * 1024 + 1, ' '), 413},
        {"100,000 events", hundredThousand.dump(), 413},
    };
}

// The server's clock in these tests: 2027-01-04T12:00:00Z.
constexpr std::int64_t kNow = 1799064000000;

TEST(CollectorBadInput, EachGetsItsAnswerAndNothingIsStored) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    ServiceConfig config;
    config.unixMs = [] { return kNow; };
    LocalCollector collector(*store, config);
    auto client = collector.Client();
    for (const BadCase& c : Cases()) {
        auto res = client.Post("/v1/events", c.body, c.contentType);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        json answer = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(answer.is_object() && answer["error"].is_string()) << c.what << ": " << res->body;
        EXPECT_EQ(res->body.find('\n'), res->body.size() - 1) << c.what << ": one line";
    }
    EXPECT_EQ(StoredEvents(*store), 0);
    // The table is still there and takes a good batch; sent again it is a no-op.
    for (int expectStored : {2, 0}) {
        auto res = client.Post("/v1/events", Valid().dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        EXPECT_EQ(json::parse(res->body), (json{{"stored", expectStored}, {"duplicates", 2 - expectStored}}));
    }
    EXPECT_EQ(StoredEvents(*store), 2);
}

// A device whose clock runs fast cannot mend it: its events are taken, not refused for ever.
// Up to a day ahead they keep their time; past that they are stored at the time they came, the
// device's own time beside it.
TEST(CollectorBadInput, AClockMoreThanADayAheadIsNoFaultOfTheBatch) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    ServiceConfig config;
    config.unixMs = [] { return kNow; };
    LocalCollector collector(*store, config);
    auto client = collector.Client();
    json b = BatchJson(kInstall, {{1, "start", 2, "2027-01-05T12:00:00.000Z"},
                                  {2, "complete", 2, "2027-01-05T12:00:00.001Z"},
                                  {3, "start", 3, "2031-06-30T23:59:59.999Z"}});
    auto res = client.Post("/v1/events", b.dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(json::parse(res->body), (json{{"stored", 3}, {"duplicates", 0}}));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "collector.sqlite").c_str(), &db), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, "SELECT seq || ' ' || utc || ' ' || ifnull(device_utc, '-') FROM events ORDER BY seq",
        [](void* o, int, char** v, char**) {
            static_cast<std::vector<std::string>*>(o)->push_back(v[0]);
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 2027-01-05T12:00:00.000Z -",
                                              "2 2027-01-04T12:00:00.000Z 2027-01-05T12:00:00.001Z",
                                              "3 2027-01-04T12:00:00.000Z 2031-06-30T23:59:59.999Z"}));
}

TEST(CollectorBadInput, ChunkedBodyPastTheLimitIs413) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    LocalCollector collector(*store, {});
    auto client = collector.Client();
    std::string chunk(16 * 1024, ' ');
    int sent = 0;
    auto res = client.Post(
        "/v1/events",
        [&](std::size_t, httplib::DataSink& sink) {
            if (sent++ < 8) {
                sink.write(chunk.data(), chunk.size());
            } else {
                sink.done();
            }
            return true;
        },
        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(StoredEvents(*store), 0);
}

TEST(CollectorReadToken, FunnelAndDashboardNeedIt) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    ServiceConfig config;
    config.readToken = "0123456789abcdef0123456789abcdef";
    LocalCollector collector(*store, config);
    auto client = collector.Client();
    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    };
    const Case cases[] = {
        {"no token", {}, 401},
        {"wrong token", {{"Authorization", "Bearer 0123456789abcdef0123456789abcdee"}}, 401},
        {"a prefix of the token", {{"Authorization", "Bearer 0123456789abcdef"}}, 401},
        {"the token and more", {{"Authorization", "Bearer 0123456789abcdef0123456789abcdef0"}}, 401},
        {"empty bearer", {{"Authorization", "Bearer "}}, 401},
        {"wrong cookie", {{"Cookie", "gc_read=nope"}}, 401},
        {"right bearer", {{"Authorization", "Bearer 0123456789abcdef0123456789abcdef"}}, 200},
        {"right cookie", {{"Cookie", "a=b; gc_read=0123456789abcdef0123456789abcdef"}}, 200},
    };
    for (const Case& c : cases) {
        auto res = client.Get("/v1/funnel", c.headers);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
    }
    // The dashboard: a wrong token in the address is refused; the right one becomes a cookie
    // and leaves the address.
    auto wrong = client.Get("/dashboard?token=0123456789abcdef0123456789abcdee");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_FALSE(wrong->has_header("Set-Cookie"));
    EXPECT_EQ(client.Get("/dashboard")->status, 401);
    auto right = client.Get("/dashboard?token=0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 303);
    EXPECT_EQ(right->get_header_value("Location"), "/dashboard");
    EXPECT_NE(right->get_header_value("Set-Cookie").find("HttpOnly"), std::string::npos);
}

TEST(CollectorFunnel, RangeMustBeDays) {
    TempDir dir;
    auto store = OpenBackend("sqlite", dir);
    LocalCollector collector(*store, {});
    auto client = collector.Client();
    httplib::Headers auth = {{"Authorization", "Bearer test-token"}};
    for (const char* q : {"from=2027-1-4", "to=tomorrow", "from=2027-01-05&to=2027-01-04",
                          "from=2027-02-30", "to=2027-01-04'--"}) {
        auto res = client.Get(std::string("/v1/funnel?") + q, auth);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << q;
    }
}

}  // namespace
}  // namespace gc::collector::test
