#include "platform/net/EventUploader.h"

#include <gtest/gtest.h>

#include <numeric>
#include <regex>

#include "../store/StoreTestSupport.h"
#include "OutboxTestSupport.h"
#include "platform/store/StoredSettings.h"

namespace gc {
namespace {

using namespace storetest;
using namespace outboxtest;
using Rows = std::vector<std::vector<std::string>>;
using Seq = std::vector<long long>;

Seq Range(long long from, long long to) {
    Seq s(static_cast<std::size_t>(to - from + 1));
    std::iota(s.begin(), s.end(), from);
    return s;
}

constexpr const char* kCollector = "http://127.0.0.1:8787";

// A game's store and uploader on a test clock, the jitter fixed at its middle.
struct Outbox : ::testing::Test {
    Engine engine;  // its in-memory settings stand in for the game's
    TempDir dir;
    SqliteProgressionSink sink{dir.str()};
    FakePost* http = nullptr;
    double now = 1000;
    double jitter = 0.5;
    std::unique_ptr<EventUploader> up;

    void SetUp() override {
        StoredSettings::SetInt(EventUploader::kConsentKey, 0);
        StoredSettings::SetString(EventUploader::kConsentUrlKey, "");
        StoredSettings::SetString(EventUploader::kUrlKey, "");
        StoredSettings::SetString(EventUploader::kInstallKey, "");
        Log::Clear();
        Start();
    }
    // A new run of the game on the same folder (the previous one gone, whatever it was doing).
    void Start() {
        up.reset();
        auto post = std::make_unique<FakePost>();
        http = post.get();
        up = std::make_unique<EventUploader>(sink, std::move(post), [this] { return now; }, [this] { return jitter; });
        up->SetCollector("http://127.0.0.1:8787/");
    }
    void Restart() {
        sink.Close();
        ASSERT_TRUE(sink.Open(dir.str()));
        Start();
    }
    void Record(int n, int level = 1) {
        for (int i = 0; i < n; ++i) sink.Record(i % 2 ? ProgressionStatus::Complete : ProgressionStatus::Start,
                                                std::to_string(level + i / 2));
    }
    // The stored answer; a yes is for the fixture's collector.
    static void Consent(int answer) {
        StoredSettings::SetInt(EventUploader::kConsentKey, answer);
        StoredSettings::SetString(EventUploader::kConsentUrlKey, answer == EventUploader::kConsentYes ? kCollector : "");
    }
    // The player says yes, and a frame passes: rows recorded from then on are shared.
    void Agree() {
        Consent(EventUploader::kConsentYes);
        up->Step();
    }
    long long Mark() const {
        return std::stoll(RawDb(dir / "events.sqlite").Query("SELECT delivered FROM outbox")[0][0]);
    }
};

TEST_F(Outbox, SendsUnsentRowsInOrderInBatchesOfAHundredAndMarksEachAcknowledged) {
    Agree();
    Record(250);
    up->Step();
    ASSERT_EQ(http->requests.size(), 1u);
    const FakePost::Request first = http->requests[0];  // a copy: the list grows
    EXPECT_EQ(first.url, "http://127.0.0.1:8787/v1/events");
    EXPECT_TRUE(std::regex_match(first.body.at("install").get<std::string>(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(first.body.at("build"), GATECRASH_VERSION);
    EXPECT_EQ(first.body.at("platform"), "desktop");
    EXPECT_EQ(first.body.size(), 4u);
    const auto& e = first.body.at("events")[1];
    EXPECT_EQ(e.size(), 4u);
    EXPECT_EQ(e.at("status"), "complete");
    EXPECT_EQ(e.at("name"), "1");
    EXPECT_TRUE(std::regex_match(e.at("utc").get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    EXPECT_EQ(Seqs(first.body), Range(1, 100));

    up->Step();  // no reply yet: nothing new starts
    EXPECT_EQ(http->requests.size(), 1u);
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Mark(), 100);
    ASSERT_EQ(http->requests.size(), 2u);
    EXPECT_EQ(Seqs(http->requests[1].body), Range(101, 200));
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Seqs(http->requests[2].body), Range(201, 250));
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Mark(), 250);
    // After a batch that was not full the next waits a second: a level's few events go together.
    Record(2, 300);
    now += 0.999;
    up->Step();
    EXPECT_EQ(http->requests.size(), 3u);
    now += 0.001;
    up->Step();
    ASSERT_EQ(http->requests.size(), 4u);
    EXPECT_EQ(Seqs(http->requests[3].body), Range(251, 252));
    // The install id is the file's, mirrored into the app-wide key.
    EXPECT_EQ(StoredSettings::GetString(EventUploader::kInstallKey), first.body.at("install"));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(Outbox, FailuresBackOffExponentiallyWithJitterAndTheRowsGoLaterInOrder) {
    Agree();
    Record(3);
    struct Case {
        int status;
        double retryAfter;
        double jitter;
        double delay;  // from the reply to the next try
    };
    // first 1 s, doubling, capped at 300 s, times 0.5..1 for the jitter; a Retry-After is a floor.
    const Case cases[] = {{0, -1, 0.5, 0.75},    {500, -1, 0.5, 1.5}, {429, 40, 0.5, 40}, {503, -1, 0.0, 4},
                          {408, -1, 1.0, 16},    {0, -1, 0.5, 24},    {502, -1, 0.5, 48}, {0, -1, 0.5, 96},
                          {0, -1, 0.5, 192},     {0, -1, 0.5, 225},   {0, -1, 1.0, 300},  {429, 900, 0.5, 300}};
    for (const Case& c : cases) {
        up->Step();
        ASSERT_TRUE(http->Busy());
        jitter = c.jitter;
        http->Answer(c.status, c.retryAfter);
        const std::size_t sent = http->requests.size();
        up->Step();
        EXPECT_DOUBLE_EQ(up->nextTry() - now, c.delay) << "after HTTP " << c.status << ", failure " << up->failures();
        now += c.delay - 0.001;
        up->Step();
        EXPECT_EQ(http->requests.size(), sent) << "tried again before its time";
        now += 0.001;
    }
    EXPECT_EQ(Mark(), 0);
    Record(1, 2);  // recorded during the outage: waits behind the others
    up->Step();
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Mark(), 4);
    for (const auto& r : http->requests) EXPECT_EQ(Seqs(r.body), Range(1, Seqs(r.body).size()));
    EXPECT_EQ(Seqs(http->requests.back().body), Range(1, 4));
    // One line when the outage starts, one when it ends, one when what waited is through.
    EXPECT_EQ(LogLinesContaining("cannot deliver events to http://127.0.0.1:8787"), 1u);
    EXPECT_EQ(LogLinesContaining("delivering events to http://127.0.0.1:8787 again"), 1u);
    EXPECT_EQ(LogLinesContaining("the events that waited have reached http://127.0.0.1:8787"), 1u);
    EXPECT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(up->failures(), 0);
}

TEST_F(Outbox, WhatWaitedIsSaidToHaveArrivedOnlyOnceTheLastOfItIsAcknowledged) {
    Agree();
    Record(250);  // three batches: 100, 100, 50
    up->Step();
    http->Answer(0);
    up->Step();
    now = up->nextTry();
    const char* through = "the events that waited have reached http://127.0.0.1:8787";
    for (long long mark : {100, 200, 250}) {
        up->Step();
        ASSERT_TRUE(http->Busy());
        EXPECT_EQ(LogLinesContaining(through), 0u) << "before the batch up to " << mark;
        http->Answer(200);
        up->Step();
        EXPECT_EQ(Mark(), mark);
    }
    EXPECT_EQ(LogLinesContaining(through), 1u);
    Record(2);  // later rows after a short batch are ordinary traffic
    now += 60;
    up->Step();
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Mark(), 252);
    EXPECT_EQ(LogLinesContaining(through), 1u);
}

TEST_F(Outbox, ARefusalOtherThanOverloadIsLoggedOnceAndTheRowsKeptForTheNextRun) {
    Agree();
    Record(2);
    for (int status : {400, 404, 413, 301}) {
        SCOPED_TRACE(status);
        Log::Clear();
        Start();
        up->Step();
        http->Answer(status, -1, "{\"error\":\"unknown field \\\"x\\\"\"}\nsecond line");
        for (int i = 0; i < 5; ++i, now += 1000) up->Step();
        Record(1, 9);
        up->Step();
        EXPECT_EQ(http->requests.size(), 1u) << "sent again in the same run";
        EXPECT_TRUE(up->halted());
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("refused the events (HTTP " + std::to_string(status)), std::string::npos)
            << Log::Lines()[0];
        EXPECT_EQ(Log::Lines()[0].find("second line"), std::string::npos);
    }
    EXPECT_EQ(Mark(), 0);
    Restart();  // a new run tries again, from the first row
    up->Step();
    EXPECT_EQ(Seqs(http->requests.at(0).body), Range(1, 6));
}

TEST_F(Outbox, NothingLeavesWithoutAYesAndRowsRecordedWithoutOneNeverDo) {
    Record(4);
    for (int answer : {0, EventUploader::kConsentNo, 7}) {
        Consent(answer);
        up->Step();
        up->Drain(1);
        up->PageLeaving();
    }
    EXPECT_TRUE(http->requests.empty());
    EXPECT_TRUE(http->beacons.empty());

    Consent(EventUploader::kConsentYes);  // the player says yes: from now on
    up->Step();
    EXPECT_TRUE(http->requests.empty());
    Record(2, 3);
    up->Step();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(Seqs(http->requests[0].body), (Seq{5, 6}));
    http->Answer(200);
    up->Step();

    Record(1, 4);  // recorded, then the player turns it off before it went: it never goes
    Consent(EventUploader::kConsentNo);
    up->Step();
    Consent(EventUploader::kConsentYes);
    Restart();
    up->Step();
    EXPECT_TRUE(http->requests.empty());
    EXPECT_EQ(Mark(), 7);
}

TEST_F(Outbox, TheGameAsksOnlyWithACollectorAndNoAnswerForIt) {
    const std::string a = "http://127.0.0.1:8787", b = "https://stats.example.org";
    struct Case {
        std::string run, stored;
        int answer;
        std::string yesFor;  // the stored app.analyticsConsentUrl
        bool asks;
    } cases[] = {
        {a, "", 0, "", true},
        {"", b + "/", 0, "", true},
        {"", "", 0, "", false},
        {a, "", EventUploader::kConsentNo, "", false},
        {b, "", EventUploader::kConsentNo, a, false},  // a no is a no for every address
        {"", "ftp://stats.example.org", 0, "", false},
        {a + "/", "", EventUploader::kConsentYes, a, false},
        {b, "", EventUploader::kConsentYes, a, true},   // a yes for another collector
        {"", b, EventUploader::kConsentYes, a, true},   // a stored address changed since
        {a, "", EventUploader::kConsentYes, "", true},  // a yes of an earlier build, for no address
        {"http://", "", 0, "", false},
        {"http://a b", "", 0, "", false},
    };
    for (const Case& c : cases) {
        up->SetCollector(c.run);
        StoredSettings::SetString(EventUploader::kUrlKey, c.stored);
        StoredSettings::SetInt(EventUploader::kConsentKey, c.answer);
        StoredSettings::SetString(EventUploader::kConsentUrlKey, c.yesFor);
        EXPECT_EQ(up->AsksConsent(), c.asks) << "'" << c.run << "' '" << c.stored << "' " << c.answer << " " << c.yesFor;
    }
    EventUploader::StoreConsent(true, b);
    EXPECT_EQ(StoredSettings::GetInt(EventUploader::kConsentKey), EventUploader::kConsentYes);
    EXPECT_EQ(StoredSettings::GetString(EventUploader::kConsentUrlKey), b);
    EventUploader::StoreConsent(false, b);
    EXPECT_EQ(StoredSettings::GetInt(EventUploader::kConsentKey), EventUploader::kConsentNo);
    EXPECT_EQ(EventUploader::ConsentFor(b), EventUploader::kConsentNo);
}

// A crafted link (or a changed setting) names another collector: the yes stays with the address
// it was given for, nothing goes to the new one until the player says yes to it, and rows
// recorded meanwhile go nowhere.
TEST_F(Outbox, AYesCoversOnlyTheCollectorItWasGivenFor) {
    const std::string other = "http://stats.example.org";
    Agree();
    Record(2);
    up->Step();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].url, std::string(kCollector) + "/v1/events");
    http->Answer(200);
    up->Step();
    now += 10;  // past the spacing after a batch

    Record(2, 2);
    up->SetCollector(other);
    up->Step();
    up->Drain(1);
    up->PageLeaving();
    EXPECT_EQ(http->requests.size(), 1u);
    EXPECT_TRUE(http->beacons.empty());
    EXPECT_TRUE(up->AsksConsent());

    EventUploader::StoreConsent(true, other);  // the player says yes to this one too
    up->Step();
    Record(1, 3);
    up->Step();
    ASSERT_EQ(http->requests.size(), 2u);
    EXPECT_EQ(http->requests[1].url, other + "/v1/events");
    EXPECT_EQ(Seqs(http->requests[1].body), (Seq{5})) << "only what was recorded after that yes";
    http->Answer(200);
    up->Step();
    now += 10;  // past the spacing after a batch

    up->SetCollector(kCollector);  // back: that yes went with the other address
    Record(1, 4);
    up->Step();
    EXPECT_EQ(http->requests.size(), 2u);
    EXPECT_TRUE(up->AsksConsent());
}

// Offline (no collector this run) the standing yes is kept, with the rows recorded under it, for
// the address it was given for.
TEST_F(Outbox, ARunWithoutACollectorKeepsTheRowsForTheOneTheYesWasFor) {
    Agree();
    up->SetCollector("");
    Record(2);
    up->Step();
    EXPECT_TRUE(http->requests.empty());
    up->SetCollector(kCollector);
    up->Step();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(Seqs(http->requests[0].body), (Seq{1, 2}));
}

TEST_F(Outbox, AGameKilledBeforeTheReplySendsTheSameRowsAgainAndRowsTheCollectorCannotTakeAreSkipped) {
    Agree();
    Record(3);
    up->Step();
    http->Answer(200);
    up->Step();  // 1-3 acknowledged
    Record(2, 2);
    now += 1;
    up->Step();  // 4-5 under way; the game dies before the answer
    const std::string install = http->requests.back().body.at("install");
    Restart();
    {
        // A hand-edited file: rows no collector takes would hold back every row after them.
        RawDb raw(dir / "events.sqlite");
        ASSERT_TRUE(raw.Exec("INSERT INTO events(utc, status, name) VALUES('2026-01-01T00:00:00.000Z', 'start', 'Level 3'),"
                             "('yesterday', 'start', '3'), ('2026-01-01T00:00:00.000Z', 'start', '03')"));
    }
    sink.Record(ProgressionStatus::Fail, "3");
    up->Step();
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(Seqs(http->requests[0].body), (Seq{4, 5, 9}));
    EXPECT_EQ(http->requests[0].body.at("install"), install);
    http->Answer(200);
    up->Step();
    EXPECT_EQ(Mark(), 9);
}

TEST_F(Outbox, QuittingDeliversWhatItCanAndStopsAtTheFirstFailure) {
    Agree();
    Record(230);
    up->Step();  // a batch under way when the game quits
    http->Answer(200);
    http->Answer(200);
    http->Answer(0);
    up->Drain(2);
    EXPECT_EQ(http->requests.size(), 3u);
    EXPECT_EQ(Mark(), 200);
    EXPECT_EQ(up->failures(), 1);
    // Quitting again while backing off: one last try all the same.
    http->Answer(200);
    up->Drain(2);
    EXPECT_EQ(Mark(), 230);
    // A page that goes away hands the unsent rows to the browser's beacon and marks nothing.
    Record(2, 200);
    up->PageLeaving();
    ASSERT_EQ(http->beacons.size(), 1u);
    EXPECT_EQ(Seqs(http->beacons[0].body), (Seq{231, 232}));
    EXPECT_EQ(Mark(), 230);
}

TEST(OutboxFile, AFileOfAnEarlierBuildKeepsItsRowsAndAFreshFileIsANewInstall) {
    TempDir dir;
    WriteFile(dir / "events.sqlite", "");  // an empty file is an empty database
    {
        RawDb old(dir / "events.sqlite");
        ASSERT_TRUE(old.Exec("CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, utc TEXT NOT NULL, "
                             "status TEXT NOT NULL CHECK(status IN ('start','complete','fail')), name TEXT NOT NULL);"
                             "INSERT INTO events(utc, status, name) VALUES('2026-01-01T00:00:00.000Z', 'start', '1'),"
                             "('2026-01-01T00:00:09.000Z', 'fail', '1')"));
    }
    std::string first;
    {
        SqliteProgressionSink sink(dir.str());
        ASSERT_TRUE(sink.OutboxReady());
        EXPECT_EQ(sink.LastSeq(), 2);
        EXPECT_EQ(sink.Delivered(), 0);
        first = sink.InstallId();
        sink.Record(ProgressionStatus::Start, "1");
    }
    EXPECT_EQ(RawDb(dir / "events.sqlite").Query("SELECT seq, status FROM events"),
              (Rows{{"1", "start"}, {"2", "fail"}, {"3", "start"}}));
    {
        SqliteProgressionSink again(dir.str());
        EXPECT_EQ(again.InstallId(), first);
        EXPECT_EQ(again.LastSeq(), 3);
    }
    // Damaged and moved aside: the fresh file numbers from 1 again, under an id of its own, so
    // the collector does not take its rows for ones it has.
    WriteFile(dir / "events.sqlite", std::string(4096, 'x'));
    SqliteProgressionSink fresh(dir.str());
    ASSERT_TRUE(fresh.OutboxReady());
    EXPECT_NE(fresh.InstallId(), first);
    EXPECT_EQ(fresh.LastSeq(), 0);
}

}  // namespace
}  // namespace gc
