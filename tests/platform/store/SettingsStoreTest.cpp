/*
 * Checks the settings store from both sides: what its getters return from memory, and what a
 * reopened store, a raw SQL connection or the sqlite3 tool finds in settings.sqlite. Set calls
 * change memory at once and mark the key as pending; CommitFrame then moves the pending keys to
 * the file. The tests use PendingCount and the log to tell a saved frame from one that was held
 * back. Each test with files works in its own temporary directory, so no state passes between them
 * on disk.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>

#include "StoreTestSupport.h"

namespace gc {
namespace {

using namespace storetest;

TEST(SettingsStore, ZeroReadsAndTypeMismatchBeforeAndAfterReopen) {
    TempDir dir;
    {
        SettingsStore s(dir.str());
        s.SetInt("lives", 7);
        s.SetFloat("volume", 0.5f);
        s.SetString("name", "Ada");
        s.CommitFrame();
    }
    // One key with the answer expected from each getter. A getter of the wrong type gives that
    // type's zero value, so "lives" holding 7 reads as 0.0f and as an empty string, while HasKey
    // still says true.
    struct Row {
        const char* key;
        bool has;
        int i;
        float f;
        const char* s;
    };
    const Row rows[] = {
        {"missing", false, 0, 0.0f, ""},
        {"lives", true, 7, 0.0f, ""},
        {"volume", true, 0, 0.5f, ""},
        {"name", true, 0, 0.0f, "Ada"},
        {"Lives", false, 0, 0.0f, ""},  // keys are case-sensitive
    };
    SettingsStore live;  // same values, never written to a file
    live.SetInt("lives", 7);
    live.SetFloat("volume", 0.5f);
    live.SetString("name", "Ada");
    SettingsStore reopened(dir.str());
    // The same table runs against both stores, so a value that changes its behaviour by going
    // through the file shows up as a difference between them.
    for (const SettingsStore* s : {&live, &reopened}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.key) + (s == &live ? " (memory)" : " (reopened)"));
            EXPECT_EQ(s->HasKey(r.key), r.has);
            EXPECT_EQ(s->GetInt(r.key), r.i);
            EXPECT_EQ(s->GetFloat(r.key), r.f);
            EXPECT_EQ(s->GetString(r.key), r.s);
        }
    }
}

TEST(SettingsStore, ValuesAndKeysRoundTripExactly) {
    // The length is given because a string built from the bare literal would end at the NUL and
    // become just "a".
    const std::string nulKey("a\0b", 3);
    // Kept as bit patterns because float comparison is too weak here: +0 equals -0, and a NaN does
    // not equal even itself.
    const std::uint32_t floatBits[] = {
        0x00000000, 0x80000000,              // +0, -0
        0x00000001, 0x007fffff,              // denormals
        0x7f7fffff, 0xff7fffff,              // +-FLT_MAX
        0x7f800000, 0xff800000,              // +-inf
        0x3dcccccd,                          // 0.1f
        0x7fc12345, 0xffc00001, 0x7f800001,  // NaNs with payloads, one signalling
    };
    const int ints[] = {INT_MIN, INT_MAX, 0, -1, 123456789};
    // Covers empty text, an embedded NUL, a valid U+FFFD, bytes that are not UTF-8, a long value,
    // and quotes that would end an SQL literal if the text were pasted into a statement.
    const std::string strings[] = {"", std::string("x\0y", 3), "\xEF\xBF\xBD", "\xff\xfe not utf-8",
                                   std::string(10000, 'z'), "quote ' and \" and ;"};
    TempDir dir;
    {
        SettingsStore s(dir.str());
        for (std::size_t i = 0; i < std::size(floatBits); ++i)
            s.SetFloat("f" + std::to_string(i), std::bit_cast<float>(floatBits[i]));
        for (std::size_t i = 0; i < std::size(ints); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i) s.SetString("s" + std::to_string(i), strings[i]);
        s.SetInt("key", 1);
        // Differs from the key above in case alone, so a key comparison that ignores case would
        // merge the two and lose the 1.
        s.SetInt("KEY", 2);
        s.SetInt("\xEF\xBF\xBD", 3);  // U+FFFD
        s.SetInt(nulKey, 4);
        s.SetInt("a", 5);  // a prefix of nulKey must stay a different key
        s.CommitFrame();
    }
    SettingsStore r(dir.str());
    // The names are rebuilt from the same indexes as in the writing loop, and the bits are
    // compared so that the sign of zero and the NaN payloads count.
    for (std::size_t i = 0; i < std::size(floatBits); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.GetFloat("f" + std::to_string(i))), floatBits[i]) << i;
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(r.GetInt("i" + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(r.GetString("s" + std::to_string(i)), strings[i]) << i;
    EXPECT_EQ(r.GetInt("key"), 1);
    EXPECT_EQ(r.GetInt("KEY"), 2);
    EXPECT_EQ(r.GetInt("\xEF\xBF\xBD"), 3);
    EXPECT_EQ(r.GetInt(nulKey), 4);
    EXPECT_EQ(r.GetInt("a"), 5);
}

TEST(SettingsStore, NewTypeReplacesOldOnDiskToo) {
    TempDir dir;
    {
        SettingsStore s(dir.str());
        s.SetInt("k", 3);
        s.CommitFrame();
        // Changes the type after the integer has already been committed, so the second commit has
        // to deal with a row that exists on disk.
        s.SetString("k", "three");
        EXPECT_EQ(s.GetInt("k"), 0);
        EXPECT_EQ(s.GetString("k"), "three");
        s.CommitFrame();
    }
    SettingsStore r(dir.str());
    EXPECT_EQ(r.GetInt("k"), 0);
    EXPECT_EQ(r.GetString("k"), "three");
    RawDb raw(dir / "settings.sqlite");
    // Exactly one row may come back: the string replaces the integer's row instead of being stored
    // beside it.
    EXPECT_EQ(raw.Query("SELECT type, value FROM settings"), (std::vector<std::vector<std::string>>{{"string", "three"}}));
}

TEST(SettingsStore, CommitFrameMakesTheFrameVisibleToAnotherStore) {
    TempDir dir;
    SettingsStore game(dir.str());
    ASSERT_TRUE(game.IsPersistent());
    game.SetInt("coins", 10);
    game.SetFloat("volume", 0.75f);
    EXPECT_EQ(game.GetInt("coins"), 10);  // visible at once in memory
    // Counts keys waiting to be saved, here "coins" and "volume".
    EXPECT_EQ(game.PendingCount(), 2u);
    game.CommitFrame();
    EXPECT_EQ(game.PendingCount(), 0u);

    SettingsStore other(dir.str());  // a second copy of the game on the same directory
    EXPECT_EQ(other.GetInt("coins"), 10);
    EXPECT_EQ(other.GetFloat("volume"), 0.75f);
    other.SetInt("level", 4);
    other.CommitFrame();
    // This store was opened before "level" existed and has not read it since. Its commit must
    // write just its own changed key; rewriting the file from its memory would wipe out the other
    // store's level 4.
    game.SetInt("coins", 11);
    game.CommitFrame();

    SettingsStore third(dir.str());
    EXPECT_EQ(third.GetInt("coins"), 11);
    EXPECT_EQ(third.GetInt("level"), 4);
}

TEST(SettingsStore, SettingAnUnchangedValueWritesNothing) {
    // Never opened on a directory, yet CommitFrame still clears the pending changes, which the
    // second half of the test relies on.
    SettingsStore s;
    s.SetInt("a", 0);  // new key: pending even though it holds the zero value
    // A NaN is unequal to itself, so a plain float comparison would treat the repeat further down
    // as a change and save it again on each set.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.PendingCount(), 2u);
    s.CommitFrame();
    s.SetInt("a", 0);
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());  // same bits, so unchanged
    EXPECT_EQ(s.PendingCount(), 0u);
    s.SetFloat("a", 0.0f);  // same zero, other type: a change
    EXPECT_EQ(s.PendingCount(), 1u);
}

// Another program holding the write lock: every frame's commit gives up at once (a frame never
// waits for it), the changes stay pending and the failure is logged once; the first frame
// after the lock is released saves them all, in one transaction. Driven by frames, not time.
TEST(SettingsStore, AHeldLockNeverBlocksAFrameAndTheChangesLandOnRelease) {
    TempDir dir;
    SettingsStore s(dir.str());
    RawDb raw(dir / "settings.sqlite");
    ASSERT_TRUE(raw.Exec("BEGIN IMMEDIATE"));
    // Drops lines logged while opening, so the counts below cover the locked frames alone.
    Log::Clear();
    s.SetInt("a", 1);
    s.SetInt("poison", 1);
    s.CommitFrame();
    // Three more failing commits, each giving "b" a newer value; the latest one, 4, is the value
    // that must reach the file.
    for (int frame = 2; frame <= 4; ++frame) {
        s.SetInt("b", frame);
        s.CommitFrame();
    }
    EXPECT_EQ(LogLinesContaining("cannot save settings"), 1u);
    EXPECT_EQ(LogLinesContaining("locked"), 1u);
    // Read through the connection that holds the lock: none of the four commits got a row into the
    // table.
    EXPECT_EQ(raw.Query("SELECT count(*) FROM settings"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetInt("b"), 4);
    // Five sets but three keys: "a", "poison" and "b". Repeated sets of "b" share one pending
    // entry.
    EXPECT_EQ(s.PendingCount(), 3u);

    ASSERT_TRUE(raw.Exec("COMMIT"));
    // Nothing was set since the last failed commit, so the held-back changes alone must be enough
    // to make this one write.
    s.CommitFrame();
    EXPECT_EQ(s.PendingCount(), 0u);
    EXPECT_EQ(LogLinesContaining("saved to"), 1u);
    EXPECT_EQ(raw.Query("SELECT key, value FROM settings ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"a", "1"}, {"b", "4"}, {"poison", "1"}}));
}

// A lock still held when the game quits: the last commit waits for it (quitting is not a
// frame), so what the last frames changed is not lost.
TEST(SettingsStore, TheLastCommitAtCloseSavesWhatALockHeldBack) {
    TempDir dir;
    SettingsStore s(dir.str());
    RawDb raw(dir / "settings.sqlite");
    ASSERT_TRUE(raw.Exec("BEGIN IMMEDIATE"));
    s.SetInt("a", 7);
    s.CommitFrame();
    // Confirms that the frame's commit really was held back; otherwise Close would have nothing
    // left to prove.
    ASSERT_EQ(s.PendingCount(), 1u);
    ASSERT_TRUE(raw.Exec("COMMIT"));
    // No CommitFrame runs after the lock is released, so the 7 read back below can come only from
    // the commit made by Close.
    s.Close();
    EXPECT_EQ(SettingsStore(dir.str()).GetInt("a"), 7);
}

TEST(SettingsStore, CreatesTheDataDirectoryTree) {
    TempDir dir;
    // None of the three levels exists yet, so Open has to create "a", "a/b" and "a/b/c" before it
    // can create the file.
    const std::string deep = dir / "a/b/c";
    SettingsStore s;
    EXPECT_TRUE(s.Open(deep));
    EXPECT_TRUE(fs::is_regular_file(deep + "/settings.sqlite"));
}

TEST(SettingsStore, UnusableDataDirectoryWorksInMemoryWithOneLogLine) {
    TempDir dir;
    const std::string file = dir / "plain-file";
    WriteFile(file, "not a directory");
    // Two ways to be unusable: the path is itself a plain file, or one of its parents is.
    for (const std::string& dataDir : {file, file + "/below"}) {
        SCOPED_TRACE(dataDir);
        Log::Clear();
        SettingsStore s;
        EXPECT_FALSE(s.Open(dataDir));
        EXPECT_FALSE(s.IsPersistent());
        s.SetInt("coins", 5);
        s.SetString("name", "Ada");
        s.CommitFrame();
        s.SetInt("coins", 6);
        s.CommitFrame();
        EXPECT_EQ(s.GetInt("coins"), 6);
        EXPECT_EQ(s.GetString("name"), "Ada");
        // With no file to write, a commit still empties the pending set, so it cannot grow for as
        // long as the game runs.
        EXPECT_EQ(s.PendingCount(), 0u);
        // Open logs the line; the two commits after it must add nothing.
        EXPECT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines().front().find("memory only"), std::string::npos) << Log::Lines().front();
    }
    // The failed opens must leave the file that was in the way as it was.
    EXPECT_EQ(ReadFile(file), "not a directory");
}

TEST(SettingsStore, CommandLineToolReadsAKeyWithOnePlainSelect) {
    // The tool is optional on a test machine, so its absence skips the test instead of failing it.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 tool";
    TempDir dir;
    SettingsStore s(dir.str());
    s.SetInt("levelCount", 7);
    s.SetFloat("volume", 0.25f);
    s.SetString("playerName", "Ada");
    s.CommitFrame();  // the store stays open: the tool reads through the WAL
    struct Row {
        const char* key;
        const char* out;
    };
    // The tool ends each row with a newline. 0.25 is exact in binary, so its text form has no
    // rounding digits.
    for (const Row& r : {Row{"levelCount", "7\n"}, Row{"volume", "0.25\n"}, Row{"playerName", "Ada\n"}}) {
        // The shell sees the path in single quotes and the SQL in double quotes, which leaves
        // single quotes free for the key. The keys used here contain no quotes themselves.
        const std::string cmd = "sqlite3 '" + (dir / "settings.sqlite") + "' \"SELECT value FROM settings WHERE key='" +
                                r.key + "'\"";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        // pclose waits for the tool and returns its exit status, so an SQL error fails here even
        // before the output is compared.
        EXPECT_EQ(pclose(p), 0);
        EXPECT_EQ(out, r.out) << r.key;
    }
}

}  // namespace
}  // namespace gc
