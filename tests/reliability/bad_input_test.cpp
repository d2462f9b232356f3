// What a user can hand the game, one row per case: the exit code, the message, and that the
// stored settings of the data directory are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ReliabilitySupport.h"
#include "support/RunGame.h"

namespace gc::reliability {
namespace {

using test::RunGame;
using test::RunResult;
using test::TempDir;
using test::WriteFile;

struct Row {
    std::vector<std::string> args;  // after --headless --frames 2 --data-dir <a seeded folder>
                                    // (no --data-dir of ours when the row has one)
    int exitCode;
    std::string message;  // exit 2: on stderr, its one line; exit 0: in the log on stdout
};

TEST(BadInput, EveryRowGivesItsMessageAndChangesNothingStored) {
    const std::string files = TempDir("gatecrash-bad");
    const std::string f = files + "/";
    WriteFile(f + "header.replay", "not a replay\n");
    WriteFile(f + "other.replay", "gatecrash-replay 9 seed=1 width=540 height=960 frames=0\n");
    WriteFile(f + "truncated.replay", "gatecrash-replay 1 seed=1 width=540 height=960 frames=3\n0 1 2 0\n");
    WriteFile(f + "bad.input", "down 50% 50%\nwiggle 3\n");
    WriteFile(f + "bad.json", "{\"script\": [\"wait 3\", 4]}");
    WriteFile(f + "broken-line.json", "{\"script\": [\"wait 3\\nnow\"]}");
    WriteFile(f + "a-file", "x");

    const std::vector<Row> rows = {
        // Options with a bad value.
        {{"--frames", "0"}, 2, "--frames: Value 0 not in range 1 to"},
        {{"--frames", "many"}, 2, "--frames"},
        {{"--seed", "-1"}, 2, "--seed: '-1' is not a seed"},
        {{"--seed", "18446744073709551616"}, 2, "is not a seed"},
        {{"--width", "10"}, 2, "--width: Value 10 not in range 64 to 8192"},
        {{"--height", "tall"}, 2, "--height"},
        {{"--screenshot-frame", "-1"}, 2, "--screenshot-frame: Value -1 not in range 0 to"},
        {{"--dump-frame", "x"}, 2, "--dump-frame"},
        {{"--screenshot", f + "no/such/dir/a.png"}, 2, "--screenshot: cannot write"},
        {{"--dump-state", f + "no/such/dir/s.json"}, 2, "--dump-state: cannot write"},
        {{"--record", f + "no/such/dir/r.replay"}, 2, "--record: cannot write"},
        {{"--replay", f + "missing.replay"}, 2, "--replay: File does not exist"},
        {{"--replay", files}, 2, "--replay: File is actually a directory"},
        {{"--input", f + "missing.input"}, 2, "--input: File does not exist"},
        {{"--replay", f + "other.replay", "--input", f + "bad.input"}, 2, "cannot be used together"},
        {{"--set", "coins"}, 2, "--set expects KEY=TYPE:VALUE"},
        {{"--set", "coins=5"}, 2, "the value needs a type"},
        {{"--set", "coins=int:five"}, 2, "'five' is not a valid int"},
        {{"--set", "coins=int:4294967296"}, 2, "'4294967296' is not a valid int"},
        {{"--set", "coins=float:1e99"}, 2, "'1e99' is not a valid float"},
        {{"--set", "coins=long:5"}, 2, "unknown type 'long'"},
        {{"--set", "coins=int:5\nrm"}, 2, "'5\\nrm' is not a valid int"},
        {{"--quit-on-log"}, 2, "--quit-on-log: 1 required TEXT missing"},
        {{"--data-dir"}, 2, "--data-dir"},
        {{"--nonsense"}, 2, "nonsense"},
        {{"stray"}, 2, "stray"},
        // Files and names that do not hold what they should.
        {{"--replay", f + "header.replay"}, 2, "header.replay: not a replay file (bad header)"},
        {{"--replay", f + "other.replay"}, 2, "other.replay: made by another version (format 9)"},
        {{"--replay", f + "truncated.replay"}, 2, "truncated.replay: truncated: 1 of 3 frames"},
        {{"--input", f + "bad.input"}, 2, "bad.input:2: unknown command 'wiggle'"},
        {{"--input", f + "bad.json"}, 2, "every entry of \"script\" must be a string"},
        {{"--input", f + "broken-line.json"}, 2, "broken-line.json:1: wait takes one count: 'wait 3\\nnow'"},
        {{"--scene", "99"}, 2, "no scene with build index 99"},
        {{"--scene", f + "none.json"}, 2, "none.json"},
        // A data directory that is a file: the game plays on in memory and says so once.
        {{"--data-dir", f + "a-file"}, 0, "store: cannot use data directory"},
    };
    for (const Row& row : rows) {
        std::string joined;
        for (auto& a : row.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const std::string dir = TempDir("gatecrash-bad-data");
        Seed(dir, {{"coins", 42}, {"levelCount", 3}});
        const std::string before = StoredRows(dir);
        std::vector<std::string> args = {"--headless", "--frames", "2"};
        if (std::find(row.args.begin(), row.args.end(), "--data-dir") == row.args.end())
            args.insert(args.end(), {"--data-dir", dir});
        args.insert(args.end(), row.args.begin(), row.args.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
        if (row.exitCode == 2) {
            EXPECT_EQ(r.err.rfind("gatecrash: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(CountLines(r.out, row.message), 2) << r.out;  // the settings and the events
        }
        EXPECT_EQ(StoredRows(dir), before);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::remove_all(files);
}

// A key holding another type than the game reads it as reads as zero; the game starts as
// usual, and the file is neither moved aside nor rewritten beyond what the game sets.
TEST(BadInput, AStoredKeyOfTheWrongTypeStartsNormally) {
    const std::string dir = TempDir("gatecrash-bad-type");
    RunResult first = RunGame({"--headless", "--frames", "2", "--data-dir", dir, "--set", "levelCount=string:lots",
                               "--set", "marker=string:kept"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RunResult r = RunGame({"--headless", "--frames", "2", "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "store:"), 0) << r.out;
    EXPECT_NE(StoredRows(dir).find("marker|string|'kept'\n"), std::string::npos) << StoredRows(dir);
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos) << e.path();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc::reliability
