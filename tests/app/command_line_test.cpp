// What a user can hand the game on the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

// Each case runs the game once with its own arguments and checks three things: exit code 2, a
// telling fragment on stderr, and exactly one line there.
TEST(CommandLine, BadValuesGiveOneLineAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    // The folder holds the malformed files written below; missing.replay, no-such-folder and
    // none.json are named in the cases but never created, which is what those cases test.
    std::string dir = TempDir();
    WriteFile(dir + "/bad.replay", "not a replay\n");
    // The header promises 3 frames and only one row follows.
    WriteFile(dir + "/truncated.replay", "gatecrash-replay 1 seed=1 width=540 height=960 frames=3\n0 1 2 0\n");
    WriteFile(dir + "/other.replay", "gatecrash-replay 9 seed=1 width=540 height=960 frames=0\n");
    WriteFile(dir + "/nokeys.replay", "gatecrash-replay 2 seed=1 width=540 height=960 frames=1\n0 1 2 0\n");
    // This row does have its fifth column, so it gets past the shape check and fails on the
    // column's content instead.
    WriteFile(dir + "/keys.replay", "gatecrash-replay 2 seed=1 width=540 height=960 frames=1\n0 1 2 0 kpk\n");
    WriteFile(dir + "/bad.input", "down 50% 50%\nwiggle 3\n");
    const std::vector<Case> cases = {
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--width", "10"}, "--width"},
        {{"--seed", "x"}, "--seed"},
        {{"--nonsense"}, "nonsense"},
        {{"--replay", dir + "/missing.replay"}, "missing.replay"},
        {{"--replay", dir + "/bad.replay"}, "bad header"},
        {{"--replay", dir + "/truncated.replay"}, "truncated"},
        {{"--replay", dir + "/other.replay"}, "another version"},
        {{"--replay", dir + "/nokeys.replay"}, "line 2 is malformed"},
        {{"--replay", dir + "/keys.replay"}, "line 2: bad keys column"},
        {{"--input", dir + "/bad.input"}, "bad.input:2: unknown command"},
        {{"--set", "levelCount=5"}, "needs a type"},
        {{"--set", "levelCount=int:five"}, "not a valid int"},
        {{"--set", "levelCount=long:5"}, "unknown type"},
        {{"--autoplay=big-spender"}, "unknown policy 'big-spender'"},
        {{"--analytics-url", "ftp://127.0.0.1:8787"}, "not an http:// or https:// address"},
        {{"--analytics-url", "127.0.0.1:8787"}, "not an http:// or https:// address"},
        {{"--analytics-consent", "maybe"}, "--analytics-consent"},
        {{"--autoplay", "--autoplay-levels", "0"}, "--autoplay-levels"},
        {{"--autoplay", "--autoplay-dumps", dir + "/no-such-folder"}, "no-such-folder"},
        {{"--headless", "--frames", "1", "--data-dir", dir, "--scene", "99"}, "no scene with build index 99"},
        {{"--headless", "--frames", "1", "--data-dir", dir, "--scene", dir + "/none.json"}, "none.json"},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it; joined tells
    // which arguments failed.
    for (const Case& c : cases) {
        RunResult r = RunGame(c.args);
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.exitCode, 2) << joined << "\n" << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << joined << "\nstderr: " << r.err;
        // Counting newlines catches a usage text or a second message printed after the right one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << joined << "\n" << r.err;
    }
}

TEST(CommandLine, HelpAndVersionExitZero) {
    RunResult help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    EXPECT_NE(help.out.find("Debugging and test runs"), std::string::npos);
    RunResult version = RunGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
    // the version number open.
    EXPECT_EQ(version.out.rfind("gatecrash ", 0), 0u);
}

// --level N leaves the store as N - 1 finished levels would: the level, its power and the boss
// number; a --set of the same key still wins.
TEST(CommandLine, LevelPreparesTheLevelAsAPlayerWouldReachIt) {
    const std::string dir = TempDir();
    // Without the --set, level 12 would store a power of 4 + 10 x 11 = 114; the 50 shows which of
    // the two is applied last.
    RunResult r = RunGame({"--headless", "--frames", "2", "--scene", "1", "--data-dir", dir, "--level", "12", "--set",
                           "levelPower=int:50"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The game has exited by now, so the test reads what was really saved and not what a running
    // game holds in memory.
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir));
    EXPECT_EQ(store.GetInt("levelCount"), 12);
    EXPECT_EQ(store.GetInt("levelPower"), 50) << "the --set wins over 4 + 10 x 11";
    EXPECT_EQ(store.GetInt("Boss"), 3) << "two boss levels started before";
    // Closed before the folder is removed, so no open database file is left behind in it.
    store.Close();
    std::filesystem::remove_all(dir);
}

// Bought on a --level start, ten Power upgrades raise the damage as they do for a player who
// played there (level 1's blocks seeded it); a damage already stored is kept.
TEST(CommandLine, LevelGivesTheDamageAPlayerHasThere) {
    const std::string dir = TempDir();
    std::string script = "wait 40\n";
    // The waits add up to 40 + 10 x 2 = 60, which leaves room for the ten taps within the 80
    // frames of a run.
    for (int i = 0; i < 10; ++i) script += "tap Canvas/increments/Power\nwait 2\n";
    WriteFile(dir + "/shop.txt", script);
    // Every call starts the game on the same data folder, so each run finds what the one before it
    // stored. The checks inside are EXPECTs because gtest's ASSERTs cannot be used in a function
    // that returns a value.
    auto damage = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--headless", "--frames", "80", "--scene", "1", "--data-dir", dir + "/data"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        SettingsStore store;
        EXPECT_TRUE(store.Open(dir + "/data"));
        // -1 stands for a key that was never stored, so it cannot be mistaken for a real damage.
        const float d = store.HasKey("Damage") ? store.GetFloat("Damage") : -1;
        store.Close();
        return d;
    };
    // The order of these three runs matters: the first buys the upgrades with the 1000 coins and
    // ends at 2, the second overrides that with 4, and the third passes no damage and must still
    // find the 4, although --level prepares level 5.
    EXPECT_EQ(damage({"--level", "2", "--set", "Coin=int:1000", "--input", dir + "/shop.txt"}), 2.0f);
    EXPECT_EQ(damage({"--level", "3", "--set", "Damage=float:4"}), 4.0f) << "a --set wins";
    EXPECT_EQ(damage({"--level", "5"}), 4.0f) << "what the store holds stays";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc::test
