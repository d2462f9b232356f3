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

std::string Garbage(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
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
        SettingsStore s(fs::path(path).parent_path().string());
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
        s.Close();
    }
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    std::string bad = Garbage(4096, 3);
    bytes.replace(2 * 4096, 4096, bad);  // page 3: part of the settings table
    WriteFile(path, bytes);
}

void MakeForeignSchema(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings(name, data); INSERT INTO settings VALUES('x', 1);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.sqlite";
        c.make(path);
        const std::string oldBytes = ReadFile(path);
        const bool hadWal = fs::exists(path + "-wal");
        const std::string oldWal = hadWal ? ReadFile(path + "-wal") : "";

        Log::Clear();
        {
            SettingsStore s;
            EXPECT_TRUE(s.Open(dir.str()));
            EXPECT_TRUE(s.IsPersistent());
            EXPECT_FALSE(s.HasKey("key1"));
            EXPECT_FALSE(s.HasKey("x"));
            s.SetInt("afterwards", 1);
            s.CommitFrame();
        }
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_NE(Log::Lines()[0].find("not a valid store"), std::string::npos) << Log::Lines()[0];

        std::vector<fs::path> aside = FilesStartingWith(dir.path(), "settings.sqlite.broken-");
        std::erase_if(aside, [](const fs::path& p) { return p.string().ends_with("-wal") || p.string().ends_with("-shm"); });
        ASSERT_EQ(aside.size(), 1u);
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

}  // namespace
}  // namespace gc
