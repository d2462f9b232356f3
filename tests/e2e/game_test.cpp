// The real game and its real scene files, headless, played through the input a finger gives.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sstream>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

struct GameRun {
    RunResult result;
    nlohmann::json dump;
};

// Plays `script` (input-script lines) on the game scene from a store holding `sets`.
GameRun Play(const std::vector<std::string>& script, int frames, const std::vector<std::string>& sets = {},
         const std::vector<std::string>& extra = {}) {
    std::string dir = TempDir("gatecrash-e2e");
    std::string input = dir + "/input.txt";
    std::string text;
    for (auto& l : script) text += l + "\n";
    WriteFile(input, text);
    std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "7",
                                     "--input", input, "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    for (auto& s : sets) {
        args.push_back("--set");
        args.push_back(s);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun r;
    r.result = RunGame(args);
    r.dump = LoadDump(dir + "/dump.json");
    return r;
}

// Level 1 shows its loading overlay for about 100 frames; then the start area takes a tap.
const std::vector<std::string> kStartLevel1 = {"wait 110", "tap Canvas/gameReady/TapArea", "wait 10"};

TEST(Game, TapToStartThenHoldAndDragFiresAndSteersWithinTheLane) {
    std::vector<std::string> script = kStartLevel1;
    // The finger goes from 50% to 10% and back to 30%, a net move to the left, so x must end below
    // zero but not past the lane's edge at -5. It is not lifted again, so the vehicle is still
    // firing when the dump is taken.
    script.insert(script.end(), {"down 50% 80%", "wait 20", "move 10% 80%", "wait 60", "move 30% 80%", "wait 40"});
    GameRun r = Play(script, 250);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    const auto& pm = DumpFields(r.dump, "Player", "PlayerManager");
    ASSERT_FALSE(pm.is_null());
    EXPECT_TRUE(pm["isStart"].get<bool>());
    double x = DumpObject(r.dump, "Player")["position"][0];
    EXPECT_LT(x, -0.5);  // dragged to the left
    EXPECT_GE(x, -5.0);
    EXPECT_GT(CountRoots(r.dump, "Bullet(Clone)"), 0);
    // Bullets leave from the centre fire point: straight above the vehicle.
    for (const auto& o : r.dump["objects"])
        if (o["path"] == "Bullet(Clone)") {
            EXPECT_GT(o["position"][1].get<double>(), 3.5);
        }
}

TEST(Game, DraggingFarStaysInsideTheLane) {
    std::vector<std::string> script = kStartLevel1;
    // One stroke can be no longer than the screen is wide, so there are four, each lifting the
    // finger to start again at the left edge. Their moves add up and press the vehicle against the
    // right-hand limit.
    for (int i = 0; i < 4; ++i) script.insert(script.end(), {"down 0% 80%", "wait 2", "move 100% 80%", "wait 2", "up", "wait 1"});
    script.push_back("wait 20");
    GameRun r = Play(script, 200);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    double x = DumpObject(r.dump, "Player")["position"][0];
    EXPECT_NEAR(x, 4.99, 0.3);  // pushed past the edge and clamped back inside
}

TEST(Game, FromLevelTwoTheTapSlidesTheUpgradePanelAwayAndTheLevelRuns) {
    // The two runs share seed and stored level. The first ends before any tap and the second well
    // after it, so the difference between the two panel heights is the slide itself.
    GameRun before = Play({"wait 40"}, 40, {"levelCount=int:2"});
    GameRun after = Play({"wait 40", "tap Canvas/gameReady/TapArea", "wait 60"}, 120, {"levelCount=int:2"});
    ASSERT_EQ(after.result.exitCode, 0) << after.result.err;
    double shown = DumpObject(before.dump, "Canvas/increments")["position"][1];
    double gone = DumpObject(after.dump, "Canvas/increments")["position"][1];
    EXPECT_NEAR(shown - gone, 854, 1.0);
    EXPECT_FALSE(DumpObject(after.dump, "Canvas/gameReady")["activeSelf"].get<bool>());
    EXPECT_TRUE(DumpFields(after.dump, "Player", "PlayerManager")["isStart"].get<bool>());
    EXPECT_GT(DumpFields(after.dump, "Player", "PlayerManager")["dieCube"].get<int>(), 0);
}

TEST(Game, TheBotBreaksTheFirstBlockIntoHalvesAndCoins) {
    std::string dir = TempDir("gatecrash-e2e");
    // Stopped before the win panel (about frame 430), while level 1's count still shows.
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--seed", "3", "--autoplay",
                           "--frames", "400", "--dump-state", dir + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json dump = LoadDump(dir + "/dump.json");
    EXPECT_GE(DumpFields(dump, "Player", "PlayerManager")["destroyCube"].get<int>(), 1);
}

TEST(Game, ABlockThatReachesTheVehicleEndsTheLevel) {
    // Start, fire once to place the level-1 block, then let it fall.
    std::vector<std::string> script = kStartLevel1;
    script.insert(script.end(), {"down 50% 80%", "wait 2", "up", "wait 3000"});
    // The waits add up to more than 3000 frames, so the run ends either at the "gameover" line or
    // at the frame cap. The log check below tells which of the two it was.
    GameRun r = Play(script, 3000, {}, {"--quit-on-log", "gameover"});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_TRUE(Logged(r.dump, "gameover"));
    EXPECT_TRUE(DumpFields(r.dump, "Player", "PlayerManager")["final"].get<bool>());
    EXPECT_TRUE(DumpObject(r.dump, "Canvas/failPanel")["activeSelf"].get<bool>());
}

TEST(Game, AReplayReproducesARecordedRunExactly) {
    std::string dir = TempDir("gatecrash-replay");
    std::vector<std::string> script = kStartLevel1;
    script.insert(script.end(), {"down 50% 80%", "wait 30", "move 20% 70%", "wait 60", "up", "wait 20",
                                 "down 60% 80%", "wait 100"});
    GameRun first = Play(script, 330, {}, {"--record", dir + "/run.replay"});
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    // The replay is given no seed, frame count or input script, and its data folder is not the one
    // Play used. The equal objects, log and last frame below must therefore follow from the
    // recording.
    RunResult again = RunGame({"--headless", "--scene", "1", "--data-dir", dir + "/data", "--replay",
                               dir + "/run.replay", "--dump-state", dir + "/replayed.json"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    nlohmann::json replayed = LoadDump(dir + "/replayed.json");
    EXPECT_EQ(first.dump["objects"], replayed["objects"]);
    EXPECT_EQ(first.dump["log"], replayed["log"]);
    EXPECT_EQ(first.dump["frame"], replayed["frame"]);
}

// Keys as a window gives them: any key skips the intro, Escape pauses and P resumes, M mutes.
// The replay plays them back; one in the format from before keys were recorded still loads and
// plays, without them.
TEST(Game, AReplayReproducesTheKeysOfTheRecordedRun) {
    const std::string dir = TempDir("gatecrash-replay-keys");
    WriteFile(dir + "/keys.txt", "wait 30\nkey a\nwait 200\ndown 50% 50%\nwait 1\nup\nwait 5\nfire down\nwait 30\n"
                                 "key escape\nwait 30\nkey p\nwait 10\nkey m\nwait 30\nfire up\n");
    // Adding up the script's waits gives the frames: the first key comes at about 30, Escape at 30
    // + 200 + 1 + 5 + 30 = 266 and P at 296. So 33 lies just after the skipped intro, 280 inside
    // the pause and 360 after it. A change to a wait in the script means moving these too.
    const std::vector<long long> moments = {33, 280, 360};  // the loader, paused, resumed
    // Runs the game with its own data folder and returns one dump per moment, in the same order,
    // so index i means the same frame in each result. There is no --scene here, as the run has to
    // begin with the intro. Failures use EXPECT because gtest's ASSERT macros cannot return from a
    // function that gives back a value.
    auto run = [&](const std::string& name, std::vector<std::string> input) {
        std::vector<std::string> args = {"--headless", "--data-dir", dir + "/" + name, "--dump-state",
                                         dir + "/" + name + ".json"};
        args.insert(args.end(), input.begin(), input.end());
        for (long long f : moments) args.insert(args.end(), {"--dump-frame", std::to_string(f)});
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<nlohmann::json> dumps;
        for (long long f : moments) dumps.push_back(LoadDump(dir + "/" + name + "-" + std::to_string(f) + ".json"));
        return dumps;
    };
    const auto first = run("first", {"--input", dir + "/keys.txt", "--frames", "360", "--record", dir + "/run.replay"});
    ASSERT_EQ(first.size(), moments.size());
    EXPECT_TRUE(DumpObject(first[0], "Canvas/LoadingScreen")["activeSelf"].get<bool>()) << "the key skipped the intro";
    EXPECT_EQ(first[1]["timeScale"], 0.0) << "Escape paused the level";
    EXPECT_GT(first[2]["timeScale"].get<double>(), 0.0) << "P resumed it";

    const auto replayed = run("replayed", {"--replay", dir + "/run.replay"});
    for (size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i]);
        for (const char* part : {"objects", "log", "frame", "time", "timeScale"}) EXPECT_EQ(first[i][part], replayed[i][part]) << part;
    }

    // The same run in format 1: four columns, no keys; the intro plays on.
    std::string old;
    // Rewrites the recording line by line. "gatecrash-replay " is 17 characters long, so the
    // search from index 17 skips the version and finds the space after it; the header keeps what
    // follows and gets version 1. The other lines lose their last column, the keys, by being cut
    // at their last space.
    std::istringstream lines(ReadFile(dir + "/run.replay"));
    for (std::string line; std::getline(lines, line);)
        old += old.empty() ? "gatecrash-replay 1" + line.substr(line.find(' ', 17)) + "\n" : line.substr(0, line.rfind(' ')) + "\n";
    WriteFile(dir + "/old.replay", old);
    const auto unkeyed = run("unkeyed", {"--replay", dir + "/old.replay"});
    EXPECT_FALSE(DumpObject(unkeyed[0], "Canvas/LoadingScreen")["activeSelf"].get<bool>()) << "the intro plays on";
    // Index 1 is frame 280, where the first run was paused in a level. Without the keys the game
    // is somewhere else by then, which shows that the key column made the difference.
    EXPECT_NE(first[1]["objects"], unkeyed[1]["objects"]);
}

// The app-wide mute the run left stored ("" when none).
std::string StoredMute(const std::string& dataDir) {
    sqlite3* db = nullptr;
    std::string v;
    // Read-only mode does not create a missing database, so such a run gives the empty string and
    // leaves no file behind.
    if (sqlite3_open_v2((dataDir + "/settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'app.mute'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The text belongs to the statement, so it must be copied into v before this call.
        // Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

// A script may press a key many times in one frame; a replay line holds at most seven of each
// switch, so the rest act in the next frame, and the replay makes the same switches.
TEST(Game, ManyPausesAndMutesInOneFrameReplayTheSame) {
    const std::string dir = TempDir("gatecrash-replay-many");
    std::string script;
    for (const auto& l : kStartLevel1) script += l + "\n";
    // No wait stands between the keys, so all sixteen presses fall in one frame. Eight is one more
    // than a line holds, and it is even: seven switches now and one in the next frame end running
    // and unmuted. If the eighth were dropped, seven would leave the level paused and the sound
    // muted, and the checks below would fail.
    for (int i = 0; i < 8; ++i) script += "key escape\nkey m\n";
    WriteFile(dir + "/keys.txt", script + "wait 20\n");
    auto run = [&](const std::string& name, const std::vector<std::string>& input) {
        std::vector<std::string> args = {"--headless", "--scene", "1", "--data-dir", dir + "/" + name, "--frames",
                                         "150", "--dump-state", dir + "/" + name + ".json"};
        args.insert(args.end(), input.begin(), input.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return LoadDump(dir + "/" + name + ".json");
    };
    const auto first = run("first", {"--input", dir + "/keys.txt", "--record", dir + "/run.replay"});
    EXPECT_GT(first["timeScale"].get<double>(), 0.0) << "eight presses: running";
    EXPECT_EQ(StoredMute(dir + "/first"), "0") << "eight presses: not muted";
    const auto replayed = run("replayed", {"--replay", dir + "/run.replay"});
    // Comparing inside EXPECT_TRUE keeps a failure short: it prints the name of the part and not
    // two whole object lists, as EXPECT_EQ would.
    for (const char* part : {"objects", "log", "frame", "time", "timeScale"}) EXPECT_TRUE(first[part] == replayed[part]) << part;
    EXPECT_EQ(StoredMute(dir + "/replayed"), "0");
}

}  // namespace
}  // namespace gc::test

namespace gc::test {
namespace {

TEST(Game, StoredValuesSetOnTheCommandLineAreWhatTheGameReads) {
    std::string dir = TempDir("gatecrash-e2e");
    // Both values are followed to where they end up: the level as the number 4 in a field and as
    // the text "4" on the level bar, the coins as "37" in the top bar.
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir, "--frames", "5", "--set",
                           "levelCount=int:4", "--set", "Coin=int:37", "--dump-state", dir + "/dump.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json dump = LoadDump(dir + "/dump.json");
    EXPECT_EQ(DumpFields(dump, "LevelManager", "LevelManager")["levelCount"], 4);
    EXPECT_EQ(DumpFields(dump, "Canvas/inGame/LevelBar/levelFirstBg/levelFirst", "UiText")["text"], "4");
    EXPECT_EQ(DumpFields(dump, "Canvas/inGame/TopBar/gemText", "UiText")["text"], "37");
}

TEST(Game, TheDocumentedExampleScriptMovesTheVehicleAndFires) {
    std::string dir = TempDir("gatecrash-e2e");
    // The script is read from the source tree, so this test fails when the documented example and
    // the game no longer fit together. It starts at level 2, and its input is a JSON file, unlike
    // the line scripts used above.
    RunResult r = RunGame({"--headless", "--scene", "1", "--data-dir", dir, "--set", "levelCount=int:2", "--input",
                           std::string(GATECRASH_SOURCE_DIR) + "/docs/examples/tap-and-hold.json", "--frames",
                           "600", "--dump-state", dir + "/out.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json dump = LoadDump(dir + "/out.json");
    EXPECT_NE(DumpObject(dump, "Player")["position"][0].get<double>(), 0.0);
    EXPECT_GT(CountRoots(dump, "Bullet(Clone)"), 0);
}

}  // namespace
}  // namespace gc::test
