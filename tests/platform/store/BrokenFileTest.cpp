// A settings file that is not a valid store is renamed aside with its bytes intact, and the
// game starts with a fresh, working store.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "StoreTestSupport.h"
#include "platform/store/SettingsStore.h"

namespace gc {
namespace {

using namespace storetest;

// Builds settings files that are damaged or have an unsuitable table, opens a store on them and
// checks what is left on disk. A maker writes the bad file, the test keeps a copy of its bytes,
// and the store must then move it aside, log one line and save into a new file. The last test
// covers the opposite outcome, a valid file with added triggers that has to stay in use. The
// garbage comes from a fixed seed, so a failure can be repeated.
std::string Garbage(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        // The high byte is used because the low bits of a generator that wraps at a power of two
        // repeat after a short cycle.
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

void MakeGarbage(const std::string& path) {
    WriteFile(path, Garbage(8192, 1));
    WriteFile(path + "-wal", Garbage(4096, 2));  // its journal goes aside with it
}

void MakeCorruptPage(const std::string& path) {
    {
        // A real store writes the file, so that its schema is right and the overwritten page is
        // the only thing wrong. It is closed before the bytes are read and changed behind its
        // back.
        SettingsStore s(fs::path(path).parent_path().string());
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
        s.Close();
    }
    std::string bytes = ReadFile(path);
    // The values alone are 400 * 100 = 40000 bytes, well over the 16384 asked for. A failed ASSERT
    // only leaves this helper, not the test that called it.
    ASSERT_GT(bytes.size(), 4u * 4096u);
    std::string bad = Garbage(4096, 3);
    // SQLite counts pages from 1, so with 4096 byte pages offset 8192 is the start of page 3. The
    // header on page 1 stays intact, and the file still looks like a database at first sight.
    bytes.replace(2 * 4096, 4096, bad);  // page 3: part of the settings table
    WriteFile(path, bytes);
}

void MakeWith(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void MakeForeignSchema(const std::string& path) {
    // The table has the store's name but not its key, type and value columns.
    MakeWith(path, "CREATE TABLE settings(name, data); INSERT INTO settings VALUES('x', 1);");
}

TEST(SettingsStoreBrokenFile, IsMovedAsideAndTheStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"garbage bytes", MakeGarbage},
        {"overwritten page", MakeCorruptPage},
        {"another program's table", MakeForeignSchema},
        // The right names, but a table the store cannot write: before, each run said so in
        // one line and saved nothing, for ever.
        {"no primary key",
         [](const std::string& p) {
             MakeWith(p, "CREATE TABLE settings(key TEXT, type TEXT, value); INSERT INTO settings VALUES('x','int',1);");
         }},
        {"other column types",
         [](const std::string& p) {
             // An INTEGER PRIMARY KEY column takes nothing but integers in SQLite, so a text key
             // such as "afterwards" cannot be inserted.
             MakeWith(p, "CREATE TABLE settings(key INTEGER PRIMARY KEY, type TEXT, value REAL);"
                         "INSERT INTO settings VALUES(1, 'int', 1);");
         }},
        {"a view of that name",
         [](const std::string& p) {
             // The view reads like the real table, but SQLite refuses to write to a view that has
             // no INSTEAD OF trigger.
             MakeWith(p, "CREATE TABLE t(key TEXT PRIMARY KEY, type TEXT, value); INSERT INTO t VALUES('x','int',1);"
                         "CREATE VIEW settings AS SELECT * FROM t;");
         }},
        {"a check that refuses every write",
         [](const std::string& p) {
             // Column names and primary key are right and the table is empty, so reading shows
             // nothing odd. The check rejects any type text other than 'none'.
             MakeWith(p, "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT CHECK(type = 'none'), value);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.sqlite";
        c.make(path);
        // The bytes are taken before the store opens the path, since afterwards a new file stands
        // there.
        const std::string oldBytes = ReadFile(path);
        const bool hadWal = fs::exists(path + "-wal");
        const std::string oldWal = hadWal ? ReadFile(path + "-wal") : "";

        // MakeCorruptPage runs a store of its own, so the log is emptied after the maker and the
        // count below covers this opening alone.
        Log::Clear();
        {
            SettingsStore s;
            EXPECT_TRUE(s.Open(dir.str()));
            EXPECT_TRUE(s.IsPersistent());
            EXPECT_FALSE(s.HasKey("key1"));
            EXPECT_FALSE(s.HasKey("x"));
            // A write has to get through as well; the second store further down reads it back from
            // disk.
            s.SetInt("afterwards", 1);
            s.CommitFrame();
        }
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("not a valid store"), std::string::npos) << Log::Lines()[0];

        std::vector<fs::path> aside = FilesStartingWith(dir.path(), "settings.sqlite.broken-");
        // The prefix also matches a -wal or -shm moved along with the file, and only the main file
        // is to be counted.
        std::erase_if(aside, [](const fs::path& p) { return p.string().ends_with("-wal") || p.string().ends_with("-shm"); });
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data, as
        // EXPECT_EQ would.
        EXPECT_TRUE(ReadFile(aside[0]) == oldBytes) << "the moved file must keep its bytes";
        EXPECT_NE(Log::Lines()[0].find(aside[0].filename().string()), std::string::npos);
        if (hadWal) {
            EXPECT_TRUE(ReadFile(aside[0].string() + "-wal") == oldWal) << "and so must its -wal";
        }

        SettingsStore again(dir.str());
        EXPECT_EQ(again.GetInt("afterwards"), 1);
        EXPECT_EQ(Log::Lines().size(), 1u) << "the fresh file is a valid store";
    }
}

// The file's own triggers never run: not a bomb that floods the file on the first save, not
// one that aborts every write. The file stays where it is and saves what the game sets.
TEST(SettingsStoreBrokenFile, TheFilesOwnTriggersAreInert) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    {
        SettingsStore s(dir.str());
        // This key exists before the triggers are added, so that setting it again later changes a
        // row instead of adding one.
        s.SetInt("levelCount", 4);
        s.Close();
    }
    MakeWith(path,
             "CREATE TABLE junk(x); "
             "CREATE TRIGGER bomb AFTER INSERT ON settings BEGIN "
             "  INSERT INTO junk WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 100000000) "
             "  SELECT zeroblob(1000) FROM n; END; "
             "CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Log::Clear();
    {
        SettingsStore s(dir.str());
        ASSERT_TRUE(s.IsPersistent());
        EXPECT_EQ(s.GetInt("levelCount"), 4);
        // One write for each trigger: levelCount already has a row and is aimed at the UPDATE
        // trigger, while Coin is new and sets off the INSERT one.
        s.SetInt("levelCount", 5);
        s.SetInt("Coin", 10);
        s.CommitFrame();
        EXPECT_EQ(s.PendingCount(), 0u);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();
    // Reads the file without the store, so the rows are what is really on disk.
    RawDb raw(path);
    EXPECT_EQ(raw.Query("SELECT count(*) FROM junk"), (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(raw.Query("SELECT key, value FROM settings ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"Coin", "10"}, {"levelCount", "5"}}));
    // Had the insert trigger run to its end, it would have added 100000000 rows of 1000 bytes,
    // about 100 GB.
    EXPECT_LT(fs::file_size(path), 64u * 1024u);
}

}  // namespace
}  // namespace gc

namespace gc {
namespace {

using namespace storetest;

// A -wal beside the save that is not its journal (another save's, another database's) is moved
// aside and never replayed into it; the save's own -wal, left by a kill, is replayed silently.
TEST(SettingsStoreBrokenFile, AForeignWalIsMovedAsideAndItsOwnIsReplayed) {
    const TempDir other;
    // Another save of the game, still open: its commit is only in its -wal.
    SettingsStore another(other.str());
    another.SetInt("levelCount", 77);
    another.CommitFrame();
    const std::string anotherSave = ReadFile(other / "settings.sqlite-wal");
    // Another program's database with the same table, in WAL mode, still open.
    sqlite3* foreign = nullptr;
    ASSERT_EQ(sqlite3_open((other / "foreign.sqlite").c_str(), &foreign), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(foreign,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE settings(key TEXT "
                           "PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float','string')), value); "
                           "INSERT INTO settings VALUES('levelCount','int',77)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string anotherDatabase = ReadFile(other / "foreign.sqlite-wal");
    ASSERT_FALSE(anotherSave.empty());
    ASSERT_FALSE(anotherDatabase.empty());

    Log::SetEcho(false);
    for (const auto& [name, wal] : {std::pair{"another save", anotherSave}, std::pair{"another database", anotherDatabase}}) {
        SCOPED_TRACE(name);
        const TempDir dir;
        {
            SettingsStore save(dir.str());
            save.SetInt("levelCount", 3);
            save.SetInt("Coin", 50);
            save.CommitFrame();
        }
        WriteFile(dir / "settings.sqlite-wal", wal);
        Log::Clear();
        SettingsStore store(dir.str());
        EXPECT_EQ(store.GetInt("levelCount"), 3);
        EXPECT_EQ(store.GetInt("Coin"), 50);
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("settings.sqlite-wal is not this file's journal"), std::string::npos)
            << Log::Lines()[0];
        std::string aside;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (const std::string f = e.path().filename().string(); f.rfind("settings.sqlite-wal.foreign-", 0) == 0 &&
                                                                   f.find("-shm") == std::string::npos)
                aside = f;
        EXPECT_EQ(ReadFile(dir / aside), wal) << "kept as it was, renamed";
    }

    // The save's own -wal, with commits the file does not hold yet, as a kill leaves them.
    const TempDir dir;
    {
        SettingsStore save(dir.str());
        save.SetInt("levelCount", 3);
        save.CommitFrame();
    }
    SettingsStore running(dir.str());
    running.SetInt("levelCount", 4);
    running.CommitFrame();
    const TempDir killed;
    for (const char* f : {"settings.sqlite", "settings.sqlite-wal", "settings.sqlite-shm"})
        WriteFile(killed / f, ReadFile(dir / f));
    Log::Clear();
    SettingsStore reopened(killed.str());
    EXPECT_EQ(reopened.GetInt("levelCount"), 4);
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();
    Log::SetEcho(true);
    sqlite3_close(foreign);
}

}  // namespace
}  // namespace gc
