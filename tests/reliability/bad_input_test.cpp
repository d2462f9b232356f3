// What a user can hand the game, one row per case: the exit code, the message, that the
// stored settings of the data directory are as they were, and that a refused run leaves no
// file of its own beside the inputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
                                    // (no --data-dir of ours when the row has one); "{data}"
                                    // in an argument stands for that folder
    int exitCode;
    std::string message;  // exit 2: on stderr, its one line; exit 0: in the log on stdout
    bool emptyFolder = false;  // the data folder starts empty and must stay so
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
    WriteFile(f + "nan.replay", "gatecrash-replay 1 seed=1 width=540 height=960 frames=1\n0 nan 2 0\n");
    WriteFile(f + "inf.replay", "gatecrash-replay 1 seed=1 width=540 height=960 frames=1\n0 1 -inf 0\n");
    WriteFile(f + "long.replay", "gatecrash-replay 1 seed=1 width=540 height=960 frames=2\n" +
                                     std::string("0 1 2 0\n0 1 2 0\n0 1 2 0\n0 1 2 0\n"));
    WriteFile(f + "wide.replay", "gatecrash-replay 1 seed=1 width=99999999999999999999 height=960 frames=0\n");
    WriteFile(f + "pauses.replay", "gatecrash-replay 2 seed=1 width=540 height=960 frames=1\n0 1 2 0 kpppppppp\n");
    WriteFile(f + "huge-wait.input", "wait 1e300\n");
    WriteFile(f + "control.input", "wait 1\n\x1b[2Jfire\x07 down\n");
    WriteFile(f + "nul.json", std::string("{\"objects\": []}\0garbage", 23));
    {
        std::string big(17u << 20, '#');
        WriteFile(f + "big.input", big);
    }
    WriteFile(f + "old.mp4", "an earlier clip");
    WriteFile(f + "nowhere.input", "tap Canvas/Nowhere\n");
    ASSERT_EQ(mkfifo((f + "fifo").c_str(), 0644), 0);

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
        // Numbers past what they are read into, refused before anything is written.
        {{"--frames", "18446744073709551617"}, 2, "--frames: '18446744073709551617' is too large"},
        {{"--dump-frame", "99999999999999999999"}, 2, "is too large"},
        {{"--scene", "4294967297"}, 2, "no scene with build index 4294967297"},
        {{"--set", "x=float:1e-50"}, 2, "'1e-50' is not a valid float"},
        // Outputs that could never be written, refused at once, not after the whole run.
        {{"--dump-state", files}, 2, "--dump-state: cannot write " + files + ": it is a folder"},
        {{"--screenshot", "/proc/x.png"}, 2, "--screenshot: cannot write /proc/x.png"},
        {{"--set", "levelCount=int:77", "--record", "/proc/x.rep"}, 2, "--record: cannot write /proc/x.rep"},
        // Refused at the last start step, with the store open: the replay is not begun.
        {{"--record", f + "run.replay", "--scene", f + "nul.json"}, 2, "nul.json: a NUL byte at offset 15"},
        {{"--dump-state", "{data}/settings.sqlite"}, 2, "settings.sqlite is a file of the game's store"},
        {{"--record", "{data}/events.sqlite-wal"}, 2, "events.sqlite-wal is a file of the game's store"},
        {{"--data-dir", ""}, 2, "--data-dir: the folder name is empty"},
        {{"--scene", ""}, 2, "--scene: the scene name is empty"},
        {{"--level", "0x10"}, 2, "--level: '0x10' is not a whole number"},
        {{"--width", "1e3"}, 2, "--width: '1e3' is not a whole number"},
        // Outputs onto what is not a plain file, onto an input, or twice onto one file.
        {{"--dump-state", "/dev/full"}, 2, "--dump-state: cannot write /dev/full: not a regular file"},
        {{"--record-video", f + "fifo"}, 2, "--record-video: cannot write " + f + "fifo: not a regular file"},
        {{"--record-video", f + "other.replay", "--replay", f + "other.replay"}, 2,
         "--record-video: " + f + "other.replay is the file of --replay"},
        {{"--record", f + "x.out", "--record-video", f + "x.out"}, 2, "--record-video: " + f + "x.out is the file of --record too"},
        {{"--input", f + "bad.input", "--dump-state", f + "./bad.input"}, 2, "is the file of --input"},
        // A clip larger than a phone's 1080x1920 screen would need gigabytes.
        {{"--record-video", f + "big.mp4", "--width", "8192", "--height", "8192"}, 2,
         "--record-video: the picture would be 4608x8192; a clip has at most 1080x1920 pixels"},
        // Refused once the clip is open: the clip that stood at the path stays as it was.
        {{"--record-video", f + "old.mp4", "--input", f + "nowhere.input"}, 2, "Canvas/Nowhere"},
        // A start refused for its scene opens no store: nothing is created in the folder.
        {{"--scene", f + "nosuch.json"}, 2, "nosuch.json cannot be opened", true},
        {{"--scene", "7"}, 2, "no scene with build index 7", true},
        // Replays and input scripts that would have been read wrong or without end.
        {{"--replay", f + "nan.replay"}, 2, "nan.replay: line 2: the position is not a finite number"},
        {{"--replay", f + "inf.replay"}, 2, "inf.replay: line 2: the position is not a finite number"},
        {{"--replay", f + "long.replay"}, 2, "long.replay: more frames than the header's 2 (line 4)"},
        {{"--replay", f + "wide.replay"}, 2, "wide.replay: bad header values"},
        {{"--replay", "/dev/zero"}, 2, "replay /dev/zero: larger than 64 MiB"},
        // More switches in a frame than the game makes (seven of each) would not replay as written.
        {{"--replay", f + "pauses.replay"}, 2, "pauses.replay: line 2: bad keys column"},
        {{"--input", "/dev/urandom"}, 2, "input script /dev/urandom is larger than 16 MiB"},
        {{"--input", f + "big.input"}, 2, "big.input is larger than 16 MiB"},
        {{"--input", f + "huge-wait.input"}, 2, "huge-wait.input:1: wait is too long: 'wait 1e300'"},
        {{"--input", f + "control.input"}, 2, "control.input:2: unknown command '\\x1b[2Jfire\\x07'"},
        {{"--scene", f + "nul.json"}, 2, "nul.json: a NUL byte at offset 15"},
        // A data directory that is a file: the game plays on in memory and says so once.
        {{"--data-dir", f + "a-file"}, 0, "store: cannot use data directory"},
    };
    auto listing = [&files] {
        std::vector<std::string> names;
        // Each file with its bytes' hash: an input or an earlier output must stay as it was.
        for (auto& e : std::filesystem::recursive_directory_iterator(files))
            names.push_back(e.path().string() +
                            (e.is_regular_file() ? " " + std::to_string(std::hash<std::string>{}(test::ReadFile(e.path().string()))) : ""));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> inputs = listing();
    for (const Row& row : rows) {
        std::string joined;
        for (auto& a : row.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const std::string dir = TempDir("gatecrash-bad-data");
        if (!row.emptyFolder) Seed(dir, {{"coins", 42}, {"levelCount", 3}});
        const std::string before = StoredRows(dir);
        std::vector<std::string> args = {"--headless", "--frames", "2"};
        if (std::find(row.args.begin(), row.args.end(), "--data-dir") == row.args.end())
            args.insert(args.end(), {"--data-dir", dir});
        for (std::string a : row.args) {
            if (auto at = a.find("{data}"); at != std::string::npos) a.replace(at, 6, dir);
            args.push_back(a);
        }
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
        if (row.exitCode == 2) {
            EXPECT_EQ(r.err.rfind("gatecrash: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(CountLines(r.out, row.message), 2) << r.out;  // the settings and the events
        }
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw control bytes on the terminal";
        EXPECT_EQ(StoredRows(dir), before);
        EXPECT_EQ(listing(), inputs);
        if (row.emptyFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(dir)) << dir;
        }
        std::filesystem::remove_all(dir);
    }
    std::filesystem::remove_all(files);
}

// The save by another name: a hard link as an output, a descriptor open on it as the frame
// report. Refused, and the save stays as it was (not moved aside, nothing written into it).
TEST(BadInput, OutputsOntoTheSaveByAnotherNameAreRefused) {
    const std::string dir = TempDir("gatecrash-bad-save");
    Seed(dir, {{"coins", 42}, {"levelCount", 3}});
    const std::string save = dir + "/settings.sqlite";
    const std::string bytes = test::ReadFile(save);
    ASSERT_EQ(link(save.c_str(), (dir + "/save-link").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string env;
        std::string message;
    };
    const Case cases[] = {
        {{"--record-video", dir + "/save-link"}, "", "--record-video: " + dir + "/save-link is a file of the game's store"},
        {{"--screenshot", dir + "/save-link"}, "", "--screenshot: " + dir + "/save-link is a file of the game's store"},
        {{"--frame-report-fd", "3"}, "exec 3<>'" + save + "';", "--frame-report-fd: 3 is open on " + save},
        {{"--frame-report-fd", "3"}, "exec 3<'" + save + "';", "--frame-report-fd: '3' is not open for writing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunGame(args, c.env);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err.rfind("gatecrash: " + c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(test::ReadFile(save), bytes);
    }
    std::filesystem::remove_all(dir);
}

// A frame report into a pipe nobody reads fills it; the game never waits on it: the report
// stops with one line and the run goes to its end.
TEST(BadInput, AFrameReportNobodyReadsNeverBlocksTheGame) {
    const std::string dir = TempDir("gatecrash-bad-report");
    WriteFile(dir + "/empty.json", "{\"objects\": []}");
    ChildLimits limits;
    limits.unreadPipeOn3 = true;
    ChildRun r = RunGameLimited({"--headless", "--frames", "30000", "--scene", dir + "/empty.json", "--data-dir",
                                 dir + "/data", "--frame-report-fd", "3", "--dump-state", dir + "/end.json"},
                                limits);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(CountLines(r.out, "frame report: descriptor 3 is not read; no more reports"), 1) << r.out;
    EXPECT_NE(test::ReadFile(dir + "/end.json").find("\"frame\": 30000"), std::string::npos);
    std::filesystem::remove_all(dir);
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

// What the command line must take: a denormal float is a valid float, stored bit for bit; NaN
// and the infinities are floats too (the game guards its own keys against them).
TEST(BadInput, EveryFloatIsAcceptedAsItIs) {
    const std::string dir = TempDir("gatecrash-floats");
    RunResult r = RunGame({"--headless", "--frames", "1", "--data-dir", dir, "--set", "tiny=float:1e-40", "--set",
                           "big=float:-3.4028235e38", "--set", "nan=float:nan", "--set", "inf=float:-inf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string rows = StoredRows(dir);
    EXPECT_NE(rows.find("tiny|float|9.99994610111476e-41\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("big|float|-3.40282346638528859772e+38\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("nan|float|'nan:0x7fc00000'\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("inf|float|-Inf\n"), std::string::npos) << rows;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc::reliability
