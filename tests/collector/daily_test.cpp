// Daily results on the collector: re-played by the real game before they are ranked, refused
// when the re-play ends otherwise, and limited before any work.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <sstream>

#include "CollectorTest.h"
#include "collector/Daily.h"

namespace gc::collector::test {
namespace {

constexpr const char* kDay = "2027-01-10";
constexpr std::int64_t kNoonMs = 1799582400000;  // 2027-01-10T12:00:00Z
// A run that waits for an answer quits on the line that logs it; only a broken one gets here.
constexpr const char* kFrameCeiling = "2000000";

// The re-player and the service as a collector has them, with the game built beside the test,
// the day's clock at noon, and waits that only a broken run uses up on a loaded machine.
ReplayerConfig ReplayerForTests(int workers, std::string game = GATECRASH_BINARY) {
    ReplayerConfig rc;
    rc.game = std::move(game);
    rc.workers = workers;
    rc.wallSeconds = static_cast<int>(gc::test::kDeadlineSeconds);
    return rc;
}
ServiceConfig ServiceForTests(Replayer& replayer, double dailyRate = 0) {
    ServiceConfig c;
    c.unixMs = [] { return kNoonMs; };
    c.replayer = &replayer;
    c.replayWaitSeconds = static_cast<int>(gc::test::kDeadlineSeconds);
    c.dailyRate = dailyRate;
    return c;
}
// What the game logs once the collector has ranked its result.
std::string RankedLine(const std::string& day, int rank, int players) {
    return "daily: the result of " + day + " is ranked " + std::to_string(rank) + " of " + std::to_string(players);
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The day's best try of a run of the game, as the daily store keeps it.
struct Played {
    std::string replay;
    bool won = false;
    int frames = 0;
    double percent = 0;
};

Played PlayDaily(const TempDir& dir, const std::string& name, const std::string& how) {
    const auto data = dir.path() / name;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + GATECRASH_BINARY + "' --headless --daily " + kDay +
                            " --today " + kDay + " --data-dir '" + data.string() + "' " + how + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const auto out = dir.path() / (name + ".txt");
    const std::string q = "sqlite3 -separator ' ' '" + (data / "daily/settings.sqlite").string() +
                          "' \"SELECT value FROM settings WHERE key IN ('daily.best.won', 'daily.best.frames', "
                          "'daily.best.percent') ORDER BY key\" > '" + out.string() + "'";
    EXPECT_EQ(std::system(q.c_str()), 0);
    Played p;
    std::istringstream fields(Slurp(out));
    fields >> p.frames >> p.percent >> p.won;  // frames, percent, won: in key order
    std::system(("sqlite3 '" + (data / "daily/settings.sqlite").string() +
                 "' \"SELECT value FROM settings WHERE key = 'daily.best.replay'\" > '" + out.string() + "'")
                    .c_str());
    p.replay = Slurp(out);
    if (!p.replay.empty() && p.replay.back() == '\n') p.replay.pop_back();  // the query's own line end
    return p;
}

json Result(int install, const Played& p) {
    return json{{"install", InstallId(install)}, {"build", "0.1.0"}, {"platform", "desktop"}, {"won", p.won},
                {"frames", p.frames}, {"percent", p.percent}, {"replay", p.replay}};
}

struct DailyServer {
    TempDir dir;
    std::unique_ptr<Store> store = OpenBackend("sqlite", dir);
    Replayer replayer;
    LocalCollector collector;
    explicit DailyServer(ReplayerConfig rc = ReplayerForTests(2), double dailyRate = 0)
        : replayer(std::move(rc)), collector(*store, ServiceForTests(replayer, dailyRate)) {}
    httplib::Result Post(const json& body, const std::string& date = kDay) {
        return collector.Client().Post("/v1/daily/" + date, body.dump(), "application/json");
    }
    json Board(int install = 0) {
        auto res = collector.Client().Get("/v1/daily/" + std::string(kDay) + "/board" +
                                          (install ? "?install=" + InstallId(install) : ""));
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body) : json();
    }
};

// One bot's win and a hand-played loss, each re-played by the game: both ranked, in order.
TEST(Daily, ResultsThatRePlayAsClaimedAreRankedWinsAboveLosses) {
    DailyServer s;
    const Played win = PlayDaily(s.dir, "bot", "--autoplay --autoplay-settle 0 --frames 700");
    ASSERT_TRUE(win.won) << win.replay.substr(0, 80);
    std::ofstream(s.dir.path() / "loss.txt") << "wait 30\ntap Canvas/gameReady/TapArea\nwait 600\n";
    const Played loss = PlayDaily(s.dir, "idle", "--input '" + (s.dir.path() / "loss.txt").string() + "' --frames 700");
    ASSERT_FALSE(loss.won);

    auto res = s.Post(Result(2, loss));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    json a = json::parse(res->body);
    EXPECT_EQ(a["rank"], 1);
    EXPECT_EQ(a["players"], 1);
    res = s.Post(Result(1, win));
    ASSERT_EQ(res->status, 200) << res->body;
    a = json::parse(res->body);
    EXPECT_EQ(a["ranked"], true);
    EXPECT_EQ(a["rank"], 1);
    EXPECT_EQ(a["players"], 2);
    EXPECT_DOUBLE_EQ(a["beaten"].get<double>(), 0.5);
    EXPECT_EQ(a["name"], PlayerName(InstallId(1)));
    // The same result again keeps the best as it was.
    res = s.Post(Result(1, win));
    EXPECT_EQ(json::parse(res->body)["best"], false);

    json board = s.Board(2);
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["top"][0]["name"], PlayerName(InstallId(1)));
    EXPECT_EQ(board["top"][0]["frames"], win.frames);
    EXPECT_EQ(board["top"][1]["won"], false);
    EXPECT_EQ(board["you"]["rank"], 2);
    EXPECT_EQ(board["you"]["beaten"], 0.0);
    EXPECT_EQ(s.Board()["you"], nullptr);
}

// A replay with one frame's input changed, or a claim better than the re-play: refused, unranked.
TEST(Daily, TamperedResultsAreRefusedAndNotRanked) {
    DailyServer s;
    const Played win = PlayDaily(s.dir, "bot", "--autoplay --autoplay-settle 0 --frames 700");
    ASSERT_TRUE(win.won);
    Played faster = win;
    faster.frames -= 1;
    Played edited = win;
    // The frame of the tap that starts the level, lifted: the level never starts.
    const std::size_t tap = edited.replay.find("\n1 ");
    ASSERT_NE(tap, std::string::npos);
    edited.replay[tap + 1] = '0';
    for (const Played& p : {faster, edited}) {
        auto res = s.Post(Result(1, p));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 422) << res->body;
    }
    EXPECT_EQ(s.Board()["players"], 0);
    EXPECT_EQ(s.Post(Result(1, win))->status, 200);  // the real one still counts
}

// Each refused before a re-play starts: the re-player here is a program that does not exist,
// so a result that reached it would be answered 422, not 400 or 413.
TEST(Daily, OversizedAndMalformedResultsAreRefusedBeforeAnyReplay) {
    DailyServer s(ReplayerForTests(2, "/nonexistent/gatecrash"));
    const std::string seedOfDay = "seed=6422298383207934210";
    const std::string good = "gatecrash-replay 2 " + seedOfDay + " width=540 height=960 frames=2\n0 0 0 0 -\n0 0 0 0 -";
    Played p{good, false, 2, 0};
    auto status = [&](const json& body, const std::string& date = kDay) {
        auto res = s.Post(body, date);
        return res ? res->status : -1;
    };
    EXPECT_EQ(status(Result(1, p)), 422);  // well formed: it reaches the re-player
    struct Case {
        const char* what;
        std::string replay;
        int expected;
    } cases[] = {
        {"a million frames", "gatecrash-replay 2 " + seedOfDay + " width=540 height=960 frames=1000000\n", 400},
        {"another day's seed", "gatecrash-replay 2 seed=1 width=540 height=960 frames=2\n0 0 0 0 -\n0 0 0 0 -", 400},
        {"format 1", "gatecrash-replay 1 " + seedOfDay + " width=540 height=960 frames=0\n", 400},
        {"a malformed line", "gatecrash-replay 2 " + seedOfDay + " width=540 height=960 frames=2\n0 0 0 0 -\n0 x 0 0 -", 400},
        {"fewer lines than said", "gatecrash-replay 2 " + seedOfDay + " width=540 height=960 frames=3\n0 0 0 0 -", 400},
        {"over 1 MiB", good + std::string(1100 * 1024, ' '), 413},
    };
    for (const Case& c : cases) {
        Played bad = p;
        bad.replay = c.replay;
        EXPECT_EQ(status(Result(1, bad)), c.expected) << c.what;
    }
    json extra = Result(1, p);
    extra["name"] = "Me";
    EXPECT_EQ(status(extra), 400) << "a free-text field";
    EXPECT_EQ(status(Result(1, Played{good, false, 3, 0})), 400) << "frames beyond the replay";
    EXPECT_EQ(status(Result(1, p), "2026-11-01"), 400) << "a day long past";
    EXPECT_EQ(status(Result(1, p), "2027-01-12"), 400) << "a day not yet begun";
    EXPECT_EQ(s.Board()["players"], 0);
}

// With one re-play at a time and one waiting, a flood is turned away at once; the service
// answers meanwhile. The re-player here says on one pipe that it has started and waits on
// another for the test to let it end.
TEST(Daily, AFloodIsTurnedAwayAtOnceWhileTheServiceStaysResponsive) {
    TempDir tools;
    const auto started = tools.path() / "started", go = tools.path() / "go";
    ASSERT_EQ(mkfifo(started.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    const auto fake = tools.path() / "slow-game";
    std::ofstream(fake) << "#!/bin/sh\ncat >/dev/null\necho started > '" << started.string() << "'\nread x < '"
                        << go.string() << "'\necho '{\"decided\":false}'\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    ReplayerConfig rc = ReplayerForTests(1, fake.string());
    rc.queue = 1;
    DailyServer s(rc);
    const std::string good = "gatecrash-replay 2 seed=6422298383207934210 width=540 height=960 frames=1\n0 0 0 0 -";
    std::mutex m;
    std::condition_variable answered;
    int busy = 0;
    auto post = [&](int install) {
        return std::async(std::launch::async, [&, install] {
            auto res = s.Post(Result(install, Played{good, false, 1, 0}));
            const int status = res ? res->status : -1;
            std::lock_guard lock(m);
            if (status == 503) ++busy;
            answered.notify_all();
            return status;
        });
    };
    auto waitStarted = [&] {
        std::ifstream in(started);
        std::string line;
        std::getline(in, line);
    };
    std::vector<std::future<int>> posts;
    posts.push_back(post(1));
    waitStarted();  // the one re-play is running
    for (int i = 2; i <= 8; ++i) posts.push_back(post(i));
    // Of the seven more, one waits in the queue; six come back busy at once.
    {
        std::unique_lock lock(m);
        const auto ceiling = std::chrono::duration<double>(gc::test::kDeadlineSeconds);
        answered.wait_for(lock, ceiling, [&] { return busy >= 6; });
    }
    EXPECT_EQ(busy, 6);
    EXPECT_EQ(s.collector.Client().Get("/healthz")->status, 200);
    EXPECT_EQ(s.Board()["players"], 0);
    std::ofstream(go) << "go\n";
    waitStarted();
    std::ofstream(go) << "go\n";
    int refused = 0;
    for (auto& f : posts) refused += f.get() == 422;
    EXPECT_EQ(refused, 2);  // not decided: nothing ranked
}

}  // namespace
}  // namespace gc::collector::test

namespace gc::collector::test {
namespace {

std::string DailyKey(const std::filesystem::path& data, const std::string& key) {
    const auto out = data / "key.txt";
    std::system(("sqlite3 '" + (data / "daily/settings.sqlite").string() + "' \"SELECT value FROM settings WHERE key = '" +
                 key + "'\" > '" + out.string() + "'")
                    .c_str());
    return Slurp(out);
}

// The game's side: a best try goes to the collector named for the analytics once the player
// said yes; offline it waits in the daily store and goes with a later daily run.
TEST(DailyFromTheGame, ABestTryWaitsOfflineAndIsRankedOnceTheCollectorIsBack) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const std::string day = kDay;
    auto play = [&](const std::string& url, const std::string& how) {
        const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + GATECRASH_BINARY + "' --headless --daily " + day +
                                " --today " + day + " --data-dir '" + data.string() + "' --analytics-url " + url +
                                " --analytics-consent yes " + how + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };
    play("http://127.0.0.1:1", "--autoplay --autoplay-settle 0 --frames 700");  // nothing listens there
    const std::string waiting = DailyKey(data, "daily.outbox");
    EXPECT_NE(waiting.find("\"" + day + "\""), std::string::npos) << waiting;

    auto store = OpenBackend("sqlite", dir);
    Replayer replayer(ReplayerForTests(1));
    LocalCollector collector(*store, ServiceForTests(replayer));
    const std::string url = "http://127.0.0.1:" + std::to_string(collector.Port());
    // No try: only what waited goes. The run lasts until the answer, however long the re-play.
    play(url, "--frames " + std::string(kFrameCeiling) + " --quit-on-log '" + RankedLine(day, 1, 1) + "'");
    EXPECT_EQ(DailyKey(data, "daily.outbox"), "{}\n");
    const json rank = json::parse(DailyKey(data, "daily.rank"));
    EXPECT_EQ(rank.value("ranked", false), true) << rank.dump();
    EXPECT_EQ(rank.value("rank", 0), 1);
    EXPECT_EQ(rank.value("date", ""), day);
    EXPECT_EQ(store->Standing(day, DailyKey(data, "app.installId").substr(0, 32)).players, 1);
}

// The board view of the game: the day's board from the collector with this install's own row,
// and offline the board it last had, said to be offline.
TEST(DailyFromTheGame, TheBoardViewShowsTheDaysBoardAndWhatItLastHadOffline) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const std::string day = kDay;
    auto run = [&](const std::string& url, const std::string& how) {
        const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + GATECRASH_BINARY + "' --headless --today " + day +
                                " --data-dir '" + data.string() + "' --analytics-url " + url + " --analytics-consent yes " + how +
                                " > '" + (dir.path() / "out.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return Slurp(dir.path() / "out.txt");
    };
    // Opens the board from the main game's start screen and dumps the screen once it has had time.
    const auto script = dir.path() / "board.txt";
    {
        std::ofstream(script) << "wait 120\ntap Canvas/gameReady/DailyOpen\nwait 10\ntap Canvas/daily/Panel/Card/Board\n";
    }
    // The run ends in the frame that shows the answer, however long that takes (or, broken, at the
    // frame ceiling).
    auto board = [&](const std::string& url, const std::string& until) {
        const auto dump = dir.path() / "board.json";
        const std::string log = run(url, "--verbose --scene 1 --input '" + script.string() + "' --frames " + kFrameCeiling + " --quit-on-log '" +
                                             until + "' --dump-state '" + dump.string() + "'");
        const json d = json::parse(Slurp(dump), nullptr, false);
        std::map<std::string, std::string> texts;
        for (const json& o : d.value("objects", json::array()))
            for (const json& c : o.value("components", json::array()))
                if (c.value("type", "") == "UiText" &&
                    o.value("path", "").rfind("Canvas/daily/BoardPanel/Card/", 0) == 0)
                    texts[o["path"].get<std::string>().substr(29)] = c["fields"].value("text", "");
        return std::pair{texts, log};
    };

    auto store = OpenBackend("sqlite", dir);
    Replayer replayer(ReplayerForTests(1));
    auto collector = std::make_unique<LocalCollector>(*store, ServiceForTests(replayer));
    const std::string url = "http://127.0.0.1:" + std::to_string(collector->Port());
    run(url, "--scene 1 --frames 5");  // the main save, with the app's install id
    // The bot's try, and the run on until its answer.
    run(url, "--daily " + day + " --autoplay --autoplay-settle 0 --frames " + kFrameCeiling + " --quit-on-log '" +
                 RankedLine(day, 1, 1) + "'");
    const json rank = json::parse(DailyKey(data, "daily.rank"));
    ASSERT_EQ(rank.value("rank", 0), 1) << rank.dump();

    auto [fresh, log] = board(url, "daily: the board of " + day + ": 1 players");
    EXPECT_NE(log.find("daily: the board of " + day + ": 1 players"), std::string::npos) << log;
    EXPECT_EQ(fresh["Date"], day);
    EXPECT_EQ(fresh["Status"], "1 PLAYER");
    EXPECT_EQ(fresh["Row0"].rfind("1.  " + rank.value("name", std::string("?")) + "  -  ", 0), 0u) << fresh["Row0"];
    EXPECT_EQ(fresh["Row1"], "");
    EXPECT_EQ(fresh["Page"], "1 - 1  OF  1");
    EXPECT_EQ(fresh["YouRow/You"], "YOU  -  RANK 1 OF 1  -  BEAT 0%");
    EXPECT_EQ(fresh["StreakRow/Streak"], "STREAK 1   BEST 1");

    collector.reset();  // the service goes away: the view shows the board it had
    auto [offline, offlineLog] = board(url, "daily: the board of " + day + ": offline");
    EXPECT_NE(offlineLog.find("daily: no board of " + day), std::string::npos) << offlineLog;
    EXPECT_EQ(offline["Status"].rfind("OFFLINE  -  1 PLAYER AT ", 0), 0u) << offline["Status"];
    EXPECT_EQ(offline["Row0"], fresh["Row0"]);
    EXPECT_EQ(offline["YouRow/You"], fresh["YouRow/You"]);
}

}  // namespace
}  // namespace gc::collector::test
