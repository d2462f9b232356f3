// A data directory that fills up or turns read-only while the game plays: the game plays on,
// says so once, and the next run, with space again, has everything committed before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ReliabilitySupport.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteProgressionSink.h"
#include "platform/video/VideoDecoder.h"
#include "support/RunGame.h"

namespace gc::reliability {
namespace {

namespace fs = std::filesystem;

std::uintmax_t LargestFile(const std::string& dir) {
    std::uintmax_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n = std::max(n, e.file_size());
    return n;
}

// Caps the size of every file this process writes, as a full disk would, until destroyed.
class FileSizeCap {
public:
    explicit FileSizeCap(std::uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    sighandler_t old_{};
};

TEST(FullDisk, TheStoreAndTheSinkKeepWhatWasCommittedAndSaySoOnce) {
    const std::string dir = test::TempDir("gatecrash-full");
    Log::SetEcho(false);
    Log::Clear();
    {
        SettingsStore store(dir);
        SqliteProgressionSink sink(dir);
        for (int f = 1; f <= 20; ++f) {
            store.SetInt("frame", f);
            store.SetInt("coins", f * 10);
            store.CommitFrame();
        }
        sink.Record(ProgressionStatus::Start, "Level 1");
        ASSERT_EQ(store.PendingCount(), 0u);
        {
            const std::uintmax_t largest = LargestFile(dir);
            FileSizeCap cap(largest);
            const std::string big(64 * 1024, 'x');
            const std::string bigger(largest + 4096, 'x');  // an event larger than any file may grow
            for (int f = 21; f <= 40; ++f) {
                store.SetInt("frame", f);
                store.SetString("big", big);
                store.CommitFrame();
            }
            sink.Record(ProgressionStatus::Complete, "Level 1");
            sink.Record(ProgressionStatus::Start, "Level 2 " + bigger);
            EXPECT_EQ(store.GetInt("frame"), 40);  // play goes on with the values in memory
            EXPECT_GT(store.PendingCount(), 0u);
            EXPECT_GE(sink.PendingCount(), 1u);  // at least the event that does not fit
            store.Close();  // the last commit fails too
            sink.Close();
        }
    }
    std::string log;
    for (auto& l : Log::Lines()) log += l + "\n";
    EXPECT_EQ(CountLines(log, "cannot save settings"), 1) << log;
    EXPECT_EQ(CountLines(log, "cannot save progression events"), 1) << log;

    Log::Clear();
    SettingsStore again(dir);
    EXPECT_TRUE(again.IsPersistent());
    EXPECT_GE(again.GetInt("frame"), 20);
    EXPECT_EQ(again.GetInt("coins"), 200);
    again.Close();
    SqliteProgressionSink events(dir);
    EXPECT_TRUE(events.IsPersistent());
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();  // nothing was moved aside
    Log::SetEcho(true);
    fs::remove_all(dir);
}

// The game itself, with a write that no longer fits or a folder it may not write: it runs to
// the end, one line says the settings are not saved, and the next run has every key that was
// committed before.
TEST(FullDisk, TheGamePlaysOnAndTheNextRunLosesNothing) {
    struct Case {
        const char* name;
        ChildLimits limits;
        bool readOnly;
    };
    const Case cases[] = {{"full", {64 * 1024, false}, false}, {"read-only", {-1, true}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = test::TempDir("gatecrash-full-game");
        test::RunResult first = test::RunGame({"--headless", "--frames", "2", "--data-dir", dir, "--set", "coins=int:42"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::string committed = StoredRows(dir);
        ASSERT_NE(committed.find("coins|int|42"), std::string::npos) << committed;
        if (c.readOnly) {
            for (auto& e : fs::directory_iterator(dir)) chmod(e.path().c_str(), 0444);
            chmod(dir.c_str(), 0555);
        }
        const std::string big(96 * 1024, 'x');
        ChildRun r = RunGameLimited({"--headless", "--autoplay", "--frames", "30", "--data-dir", dir, "--set",
                                     "coins=int:43", "--set", "big=string:" + big},
                                    c.limits);
        EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
        EXPECT_EQ(CountLines(r.out, "store: "), c.readOnly ? 2 : 1) << r.out.substr(0, 2000);
        chmod(dir.c_str(), 0755);
        for (auto& e : fs::directory_iterator(dir)) chmod(e.path().c_str(), 0644);
        test::RunResult next = test::RunGame({"--headless", "--frames", "2", "--data-dir", dir});
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(CountLines(next.out, "store:"), 0) << next.out;
        const std::string after = StoredRows(dir);
        // Everything committed before is there; the capped run may have committed coins=43.
        EXPECT_TRUE(after.find("coins|int|42") != std::string::npos || after.find("coins|int|43") != std::string::npos)
            << after;
        fs::remove_all(dir);
    }
}

// A clip cut short by a full disk (here a file-size limit) keeps what was recorded playable:
// it is written in fragments, not with one index at the end.
TEST(FullDisk, AClipCutShortPlaysWhatItHolds) {
    const std::string dir = test::TempDir("gatecrash-full-clip");
    ChildLimits limits;
    limits.maxFileBytes = 160 * 1024;
    ChildRun r = RunGameLimited({"--headless", "--scene", "1", "--autoplay", "--frames", "900", "--mute", "--data-dir",
                                 dir + "/data", "--record-video", dir + "/clip.mp4"},
                                limits);
    EXPECT_EQ(r.exitCode, 1) << r.out.substr(0, 2000);
    EXPECT_EQ(CountLines(r.out, "video: cannot write " + dir + "/clip.mp4"), 1) << r.out.substr(0, 2000);
    VideoDecoder clip;
    std::string err;
    ASSERT_TRUE(clip.Open(dir + "/clip.mp4", &err)) << err;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(clip.FrameAt(1.5, rgba));
    EXPECT_NEAR(clip.FrameTime(), 1.5, 0.05) << "the first fragment (two seconds) plays";
    EXPECT_EQ(clip.Width(), 540);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gc::reliability
