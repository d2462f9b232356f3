// A game killed in the middle of saving must leave a file that opens and holds one whole frame.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/store/SettingsStore.h"

namespace gc {
namespace {

using namespace storetest;

const char* const kKeys[] = {"k1", "k2", "k3", "k4", "k5"};

// Each frame sets every key to the frame number and commits, then reports the frame on `out`.
[[noreturn]] void WriteFramesForever(const std::string& dir, int out) {
    Log::SetEcho(false);
    SettingsStore s(dir);
    for (int frame = s.GetInt("k1") + 1;; ++frame) {
        for (const char* k : kKeys) s.SetInt(k, frame);
        s.CommitFrame();
        if (write(out, &frame, sizeof frame) != sizeof frame) _exit(1);
    }
}

TEST(SettingsStoreCrash, KilledWriterLeavesOneCompletedFrame) {
    TempDir dir;
    // Several rounds, each resuming from the file the last kill left behind.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteFramesForever(dir.str(), fds[1]);
        }
        close(fds[1]);
        const int framesThisRound = 5 + round * 7;
        int reported = 0;
        for (int n = 0; n < framesThisRound; ++n)
            ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        kill(pid, SIGKILL);  // the writer is by now somewhere inside a later frame
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        {
            RawDb raw(dir / "settings.sqlite");
            ASSERT_TRUE(raw);
            EXPECT_EQ(raw.Query("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
        }
        SettingsStore after(dir.str());
        ASSERT_TRUE(after.IsPersistent());
        const int value = after.GetInt("k1");
        EXPECT_GE(value, reported) << "a reported frame was committed and must survive";
        for (const char* k : kKeys) EXPECT_EQ(after.GetInt(k), value) << k;
        EXPECT_TRUE(FilesStartingWith(dir.path(), "settings.sqlite.broken").empty());
    }
}

}  // namespace
}  // namespace gc
