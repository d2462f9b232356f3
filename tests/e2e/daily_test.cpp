// The daily challenge on the real game, headless: tries played by a finger's input, the day's
// best kept with its input, that input re-played alone in a fresh run, and the main save
// left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/video/VideoDecoder.h"
#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

std::string Sql(const std::string& db, const std::string& query) {
    static const std::string out = TempDir("gatecrash-sql") + "/out.txt";
    std::system(("sqlite3 '" + db + "' \"" + query + "\" > '" + out + "' 2>&1").c_str());
    return ReadFile(out);
}

// The last line a re-play prints: how the try ended.
nlohmann::json Outcome(const RunResult& r) {
    const std::string out = r.out.substr(0, r.out.find_last_not_of('\n') + 1);
    return nlohmann::json::parse(out.substr(out.find_last_of('\n') + 1));
}

// Try 1 taps start and never fires; after the retry, try 2 fires and sweeps: it does better.
std::string TwoTries() {
    std::string s = "wait 30\ntap Canvas/gameReady/TapArea\nwait 900\ntap Canvas/failPanel/Card/Retry\n"
                    "wait 60\ntap Canvas/gameReady/TapArea\ndown 50% 80%\n";
    for (int i = 0; i < 12; ++i) s += "move 30% 80%\nwait 40\nmove 70% 80%\nwait 40\n";
    return s;
}

TEST(Daily, TheBestTryIsKeptAndItsInputRePlaysAloneToTheSameResultWithTheMainSaveUntouched) {
    const std::string dir = TempDir("gatecrash-daily");
    const std::string data = dir + "/data";
    // A main save with progress of its own.
    RunResult main = RunGame({"--headless", "--scene", "1", "--level", "3", "--set", "Coin=int:77", "--frames", "5",
                              "--data-dir", data});
    ASSERT_EQ(main.exitCode, 0) << main.err;
    const std::string rows = "SELECT key, type, value FROM settings ORDER BY key";
    const std::string mainBefore = Sql(data + "/settings.sqlite", rows);
    const std::string eventsBefore = Sql(data + "/events.sqlite", "SELECT * FROM events ORDER BY seq");
    ASSERT_NE(mainBefore.find("Coin|int|77"), std::string::npos) << mainBefore;

    WriteFile(dir + "/tries.txt", TwoTries());
    RunResult r = RunGame({"--headless", "--daily", "2027-01-08", "--today", "2027-01-08", "--data-dir", data,
                           "--input", dir + "/tries.txt", "--frames", "2600"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("daily 2027-01-08: level 24"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("daily: lost at 33.3%"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("daily: lost at 66.7%"), std::string::npos) << r.out;

    const std::string daily = data + "/daily/settings.sqlite";
    const auto key = [&](const char* k) { return Sql(daily, std::string("SELECT value FROM settings WHERE key='") + k + "'"); };
    EXPECT_EQ(key("daily.tries"), "2\n");
    EXPECT_EQ(key("daily.best.won"), "0\n");
    EXPECT_EQ(key("daily.streak"), "1\n");
    const std::string best = key("daily.best.replay");
    ASSERT_EQ(best.rfind("gatecrash-replay 2 seed=", 0), 0u) << best.substr(0, 100);
    WriteFile(dir + "/best.replay", best);

    // The main save: not a row changed, not an event added.
    EXPECT_EQ(Sql(data + "/settings.sqlite", rows), mainBefore);
    EXPECT_EQ(Sql(data + "/events.sqlite", "SELECT * FROM events ORDER BY seq"), eventsBefore);

    // The second try, alone, from a fresh start: the same end; the records stay as they were.
    RunResult again = RunGame({"--headless", "--daily", "2027-01-08", "--replay", dir + "/best.replay",
                               "--data-dir", data});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const nlohmann::json o = Outcome(again);
    EXPECT_EQ(o["decided"], true);
    EXPECT_EQ(o["won"], false);
    EXPECT_NEAR(o["percent"].get<double>(), 66.67, 0.01);
    EXPECT_EQ(key("daily.tries"), "2\n");

    // Another day's challenge refuses it.
    RunResult other = RunGame({"--headless", "--daily", "2027-01-09", "--replay", dir + "/best.replay"});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("not a try of the daily challenge of 2027-01-09"), std::string::npos) << other.err;
}

// From the start screen of the main game: DAILY opens the card, PLAY plays today's level on the
// daily store, EXIT goes back to the main game as it was; WATCH BEST shows the kept try, which
// ends as it did, and comes back by itself.
TEST(Daily, TheCardPlaysTodaysChallengeAndShowsTheBestTryWhileTheMainGameWaits) {
    const std::string dir = TempDir("gatecrash-daily");
    const std::string data = dir + "/data";
    ASSERT_EQ(RunGame({"--headless", "--scene", "1", "--level", "3", "--set", "Coin=int:77", "--frames", "5",
                       "--data-dir", data}).exitCode, 0);
    const std::string rows = "SELECT key, type, value FROM settings ORDER BY key";
    const std::string mainBefore = Sql(data + "/settings.sqlite", rows);
    // The try is paused for 30 frames in the middle (Escape twice); the show is skipped to its
    // end by a tap.
    WriteFile(dir + "/card.txt",
              "wait 40\ntap Canvas/gameReady/DailyOpen\nwait 10\ntap Canvas/daily/Panel/Card/Play\nwait 40\n"
              "tap Canvas/gameReady/TapArea\nwait 60\nkey escape\nwait 30\nkey escape\nwait 400\n"
              "tap Canvas/failPanel/Card/Retry\nwait 20\n"
              "tap Canvas/gameReady/DailyBar/Exit\nwait 30\ntap Canvas/gameReady/DailyOpen\nwait 10\n"
              "tap Canvas/daily/Panel/Card/Watch\nwait 30\ndown 50% 50%\nwait 2\nup\n");
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", data, "--today", "2027-01-08", "--input",
                           dir + "/card.txt", "--frames", "1000", "--dump-state", dir + "/end.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The show ends as the try did, its pause included, by the same frame.
    const size_t played = r.out.find("daily: lost at "), shown = r.out.find("daily: lost at ", played + 1);
    ASSERT_NE(played, std::string::npos) << r.out;
    ASSERT_NE(shown, std::string::npos) << r.out;
    const auto line = [&](size_t at) { return r.out.substr(at, r.out.find('\n', at) - at); };
    EXPECT_EQ(line(played), line(shown));
    EXPECT_NE(r.out.find("daily: the show skips to the end"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("daily: the show is over", shown), std::string::npos) << r.out;
    const std::string daily = data + "/daily/settings.sqlite";
    EXPECT_EQ(Sql(daily, "SELECT value FROM settings WHERE key='daily.tries'"), "1\n");  // the show is no try
    EXPECT_EQ(Sql(daily, "SELECT value FROM settings WHERE key='daily.streak'"), "1\n");
    // Back in the main game at its own level, its save as it was.
    const nlohmann::json end = LoadDump(dir + "/end.json");
    EXPECT_EQ(DumpFields(end, "Canvas/inGame/LevelBar/levelFirstBg/levelFirst", "UiText")["text"], "3");
    EXPECT_EQ(Sql(data + "/settings.sqlite", rows), mainBefore);
}

// SHARE after a try: the try's replay rendered headless into a clip the game names, in the
// videos folder, playable, as long as the try.
TEST(Daily, ShareMakesAClipOfTheTryJustPlayed) {
    const std::string dir = TempDir("gatecrash-daily");
    std::filesystem::create_directories(dir + "/videos");
    WriteFile(dir + "/share.txt", "wait 30\ntap Canvas/gameReady/TapArea\nwait 400\ntap Canvas/failPanel/Share\nwait 5\n");
    RunResult r = RunGame({"--headless", "--daily", "2027-01-08", "--data-dir", dir + "/data", "--input",
                           dir + "/share.txt", "--frames", "440", "--dump-state", dir + "/end.json"},
                          "XDG_VIDEOS_DIR='" + dir + "/videos'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("daily: lost at 33.3%"), std::string::npos) << r.out;
    const nlohmann::json end = LoadDump(dir + "/end.json");
    const std::string path = dir + "/videos/gatecrash-daily-2027-01-08.mp4";
    // The clip is made by a process of its own: whether it is done by the run's last frame is up
    // to the machine's load.
    const std::string note = DumpFields(end, "Canvas/daily/Note", "UiText")["text"];
    EXPECT_TRUE(note == "MAKING THE CLIP..." || note == "CLIP SAVED: " + path) << note;
    VideoDecoder clip;
    std::string err;
    ASSERT_TRUE(clip.Open(path, &err)) << err;
    EXPECT_EQ(clip.Width(), 540);
    EXPECT_EQ(clip.Height(), 960);
    // From the try's first frame to the one a block got through.
    const std::string replay = Sql(dir + "/data/daily/settings.sqlite",
                                   "SELECT value FROM settings WHERE key='daily.best.replay'");
    const int frames = std::stoi(replay.substr(replay.find("frames=") + 7));
    EXPECT_NEAR(clip.Duration(), frames / 60.0, 0.1);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(clip.FrameAt(clip.Duration() / 2, rgba));
}

TEST(Daily, BadDatesAndOptionsThatWouldChangeTheDayAreRefused) {
    const std::string dir = TempDir("gatecrash-daily");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--daily", "2027-02-30"}, {"--daily", "tomorrow"}, {"--today", "2027-1-1"},
          {"--daily", "--level", "3"}, {"--daily", "--scene", "2"}, {"--daily", "--seed", "4"},
          {"--daily", "--set", "Coin=int:9"}}) {
        std::vector<std::string> full = {"--headless", "--frames", "1", "--data-dir", dir};
        full.insert(full.end(), args.begin(), args.end());
        RunResult r = RunGame(full);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // Nothing was made on the way.
    EXPECT_FALSE(std::filesystem::exists(dir + "/daily"));
}

}  // namespace
}  // namespace gc::test
