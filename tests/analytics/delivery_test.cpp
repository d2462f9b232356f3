// The real game headless under the bot, sending its events to the real collector started by the
// test: what the collector keeps is exactly what events.sqlite holds, whatever happened on the
// way (the collector down at the start, killed mid-batch, the game killed mid-upload), and
// nothing at all leaves without the player's yes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "AnalyticsProcesses.h"
#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::analyticstest {
namespace {

using Rows = std::vector<std::vector<std::string>>;
constexpr const char* kFrameCeiling = "5000000";  // a run that never quits by itself stops here

std::vector<std::string> GameArgs(const std::string& data, const std::string& url, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", data, "--analytics-url", url};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The game's rows as the collector stores them: with the build and the platform.
Rows AsStored(Rows rows) {
    for (auto& r : rows) {
        r.push_back(GATECRASH_VERSION);
        r.push_back("desktop");
    }
    return rows;
}

// A bot that plays on until the uploader says what waited through the outage has arrived. The bot
// records events for as long as the outage lasts, so quitting at the first delivery would leave
// the quit's short wait a backlog that a loaded machine cannot send in time.
std::unique_ptr<Process> PlayUntilWhatWaitedArrives(const std::string& data, const Collector& c) {
    return std::make_unique<Process>(
        GATECRASH_BINARY, GameArgs(data, c.url(), {"--autoplay", "--analytics-consent", "yes", "--frames", kFrameCeiling,
                                                   "--quit-on-log", "analytics: the events that waited have reached " + c.url()}));
}

TEST(Delivery, TheBotsLevelsReachTheCollectorExactlyAsEventsSqliteHoldsThem) {
    const std::string dir = test::TempDir("gatecrash-delivery"), data = dir + "/data";
    Collector c(dir + "/collector.sqlite");
    c.Start();
    Process game(GATECRASH_BINARY, GameArgs(data, c.url(), {"--autoplay", "--autoplay-levels", "4",
                                                            "--analytics-consent", "yes", "--frames", "400000"}));
    ASSERT_EQ(game.Wait(), 0) << game.Output();
    const Rows rows = GameRows(data);
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(c.Rows(), AsStored(rows));
    EXPECT_EQ(GameDelivered(data), GameLastSeq(data));

    // The funnel counts what events.sqlite holds, level by level.
    std::map<int, std::map<std::string, long long>> want;
    for (const auto& r : rows) ++want[std::stoi(r[4])][r[3]];
    const auto funnel = nlohmann::json::parse(c.Get("/v1/funnel"));
    std::map<int, std::map<std::string, long long>> got;
    for (const auto& l : funnel.at("levels")) {
        auto& counts = got[l.at("level").get<int>()];
        for (auto [field, status] : {std::pair{"starts", "start"}, {"completions", "complete"}, {"failures", "fail"}})
            if (l.at(field).get<long long>() > 0) counts[status] = l.at(field).get<long long>();
    }
    EXPECT_EQ(got, want) << funnel.dump();
}

TEST(Delivery, EventsWaitWhileTheCollectorIsDownAndGoInOrderOnceItIsUp) {
    const std::string dir = test::TempDir("gatecrash-delivery"), data = dir + "/data";
    Collector c(dir + "/collector.sqlite");
    auto game = PlayUntilWhatWaitedArrives(data, c);
    ASSERT_TRUE(game->WaitForOutput("analytics: cannot deliver events to " + c.url())) << game->Output();
    c.Start();
    ASSERT_EQ(game->Wait(), 0) << game->Output();
    EXPECT_EQ(c.Rows(), AsStored(GameRows(data)));
    EXPECT_EQ(GameDelivered(data), GameLastSeq(data));
}

TEST(Delivery, ACollectorKilledMidBatchAndRestartedLosesAndDoublesNothing) {
    const std::string dir = test::TempDir("gatecrash-delivery"), data = dir + "/data";
    Collector c(dir + "/collector.sqlite");
    c.Start();
    auto game = PlayUntilWhatWaitedArrives(data, c);
    ASSERT_TRUE(Eventually([&] { return !c.Rows().empty(); })) << game->Output();
    c.Signal(SIGSTOP);  // frozen: the next batch stays unread in its socket
    ASSERT_TRUE(Eventually([&] { return RequestWaitingAt(c.port()); })) << game->Output();
    c.Signal(SIGKILL);
    c.Wait();
    c.Start();  // on the same port
    ASSERT_EQ(game->Wait(), 0) << game->Output();
    EXPECT_EQ(c.Rows(), AsStored(GameRows(data)));
    EXPECT_EQ(GameDelivered(data), GameLastSeq(data));
}

TEST(Delivery, AGameKilledMidUploadSendsTheRestOnItsNextStartAndNothingDoubles) {
    const std::string dir = test::TempDir("gatecrash-delivery"), data = dir + "/data";
    Collector c(dir + "/collector.sqlite");
    c.Start();
    {
        Process game(GATECRASH_BINARY,
                     GameArgs(data, c.url(), {"--autoplay", "--analytics-consent", "yes", "--frames", kFrameCeiling}));
        ASSERT_TRUE(Eventually([&] { return !c.Rows().empty(); })) << game.Output();
        c.Signal(SIGSTOP);
        ASSERT_TRUE(Eventually([&] { return RequestWaitingAt(c.port()); })) << game.Output();
        game.Signal(SIGKILL);
        game.Wait();
    }
    c.Signal(SIGCONT);  // takes the dead game's batch now
    ASSERT_LT(GameDelivered(data), GameLastSeq(data)) << "the batch under way was acknowledged";
    Process again(GATECRASH_BINARY, GameArgs(data, c.url(), {"--frames", "2"}));
    ASSERT_EQ(again.Wait(), 0) << again.Output();
    EXPECT_EQ(c.Rows(), AsStored(GameRows(data)));
    EXPECT_EQ(GameDelivered(data), GameLastSeq(data));
}

// A port that listens and never accepts: a connection the game made would wait in its queue.
class Listener {
public:
    Listener() : fd_(test::ListenOnLoopback(port_, 16, SOCK_NONBLOCK)) {}
    ~Listener() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool Contacted() const {
        const int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) close(c);
        return c >= 0;
    }

private:
    int port_ = 0;
    const int fd_;
};

TEST(Delivery, WithoutThePlayersYesNothingLeavesAndWhatWasRecordedBeforeItNeverDoes) {
    const std::string dir = test::TempDir("gatecrash-consent");
    Listener listener;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool recorded;  // the run records events (the bot plays)
        int answer;     // stored afterwards; -1 none
    } cases[] = {
        {"the bot meets the question", {"--autoplay", "--autoplay-levels", "2", "--frames", "200000"}, true, 2},
        {"no on the command line",
         {"--autoplay", "--autoplay-levels", "2", "--frames", "200000", "--analytics-consent", "no"}, true, 2},
        {"the question left open", {"--frames", "300"}, false, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string data = dir + "/data" + std::to_string(++n);
        test::RunResult r = test::RunGame(GameArgs(data, listener.url(), c.args));
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.out << r.err;
        EXPECT_FALSE(listener.Contacted()) << c.what;
        EXPECT_EQ(GameLastSeq(data) > 0, c.recorded) << c.what;
        EXPECT_EQ(GameConsent(data), c.answer) << c.what;
    }
    // The player of the first run says yes later: only what is recorded from then on goes.
    const std::string data = dir + "/data1";
    const long long before = GameLastSeq(data);
    Collector col(dir + "/collector.sqlite");
    col.Start();
    test::RunResult yes = test::RunGame(GameArgs(data, col.url(), {"--autoplay", "--autoplay-levels", "3", "--frames", "200000",
                                                                   "--analytics-consent", "yes"}));
    ASSERT_EQ(yes.exitCode, 0) << yes.out << yes.err;
    Rows after;
    for (const auto& r : GameRows(data))
        if (std::stoll(r[1]) > before) after.push_back(r);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(col.Rows(), AsStored(after));
}

// A yes goes with the collector it was given for. Given ahead in a daily run, it is the main
// game's; a run that names another collector (a crafted link) asks again and sends nothing
// there; the bot's no then holds for every address.
TEST(Delivery, AYesCoversItsOwnCollectorOnlyAndANoCoversAll) {
    const std::string dir = test::TempDir("gatecrash-consent-address"), data = dir + "/data";
    Collector col(dir + "/collector.sqlite");
    col.Start();
    Listener other;

    test::RunResult r = test::RunGame({"--headless", "--daily", "2027-01-04", "--today", "2027-01-04", "--data-dir",
                                       data, "--analytics-url", col.url() + "/", "--analytics-consent", "yes",
                                       "--frames", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(GameConsent(data), 1) << "in the main save";
    EXPECT_EQ(GameConsentUrl(data), col.url());
    EXPECT_EQ(GameConsent(data + "/daily"), -1) << "not in the daily store";

    r = test::RunGame(GameArgs(data, other.url(), {"--frames", "300", "--dump-state", dir + "/asked.json"}));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(gc::test::DumpObject(gc::test::LoadDump(dir + "/asked.json"), "Canvas/consentPanel")["activeSelf"].get<bool>())
        << "asked again for the other address";
    EXPECT_FALSE(other.Contacted());
    EXPECT_EQ(GameConsentUrl(data), col.url()) << "the yes still for its own collector";

    r = test::RunGame(GameArgs(data, other.url(), {"--autoplay", "--autoplay-levels", "1", "--frames", "200000"}));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(other.Contacted());
    EXPECT_EQ(GameConsent(data), 2) << "the bot says no";

    r = test::RunGame(GameArgs(data, col.url(), {"--autoplay", "--autoplay-levels", "1", "--frames", "200000"}));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_GT(GameLastSeq(data), 0);
    EXPECT_TRUE(col.Rows().empty()) << "a no holds for the first collector too";

    // The settings screen's switch turns it back on: a yes for this run's collector.
    const std::string rows = "Canvas/Menus/settingsPanel/Card/";
    test::WriteFile(dir + "/on.txt", "wait 130\ntap Canvas/gameReady/Settings\nwait 3\ntap " + rows +
                                         "analyticsRow/Switch\nwait 2\n");
    r = test::RunGame(GameArgs(data, col.url(), {"--input", dir + "/on.txt", "--frames", "140"}));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(GameConsent(data), 1);
    EXPECT_EQ(GameConsentUrl(data), col.url());
}

}  // namespace
}  // namespace gc::analyticstest
