// Data folders a hostile user or a damaged disk hands the game: it never crashes, says so in
// one line per store file, plays on, and where a saved game sits in the folder it is loaded.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ReliabilitySupport.h"
#include "support/RunGame.h"

namespace gc::reliability {
namespace {

namespace fs = std::filesystem;

TEST(HostileFolder, NoCrashAndTheSaveLoadedWhereThereIsOne) {
    struct Case {
        const char* name;
        // Makes the folder under `root`; returns the --data-dir to hand the game.
        std::function<std::string(const std::string& root)> make;
        ChildLimits limits;
        bool hasSave;       // a saved game sits there and must be played
        int storeLines;     // "store:" lines the run prints
        int level = 3;      // the saved level
    };
    const bool root = getuid() == 0;
    const Case cases[] = {
        {"a parent the user cannot enter",
         [&](const std::string& r) {
             fs::create_directories(r + "/locked/inner");
             chmod((r + "/locked").c_str(), root ? 0700 : 0000);  // root's 0700 shuts out nobody
             return r + "/locked/inner/data";
         },
         {-1, root}, false, 2},
        {"a symlink loop",
         [](const std::string& r) {
             fs::create_symlink(r + "/loop", r + "/loop");
             return r + "/loop/data";
         },
         {}, false, 2},
        {"a name longer than a path may be",
         [](const std::string& r) { return r + "/" + std::string(300, 'a') + "/" + std::string(5000, 'b'); },
         {}, false, 2},
        {"read-only, with a save",
         [&](const std::string& r) {
             const std::string d = r + "/save";
             Seed(d, {{"levelCount", 3}, {"Coin", 50}});
             for (auto& e : fs::directory_iterator(d)) chmod(e.path().c_str(), 0444);
             chmod(d.c_str(), 0555);
             return d;
         },
         {-1, root}, true, 2},
        // A killed run left its -wal (level 4 only there) and -shm: read, and said read-only.
        {"read-only, with a save and a killed run's -wal and -shm",
         [&](const std::string& r) {
             const std::string d = r + "/save";
             Seed(d, {{"levelCount", 3}, {"Coin", 50}});
             static sqlite3* killed = nullptr;  // left open: its journal files stay, as a kill leaves them
             sqlite3_open((d + "/settings.sqlite").c_str(), &killed);
             // As the store commits: the rows and the header's commit count together.
             sqlite3_exec(killed, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; BEGIN; "
                                  "UPDATE settings SET value = 4 WHERE key = 'levelCount'; PRAGMA user_version = 1000; COMMIT",
                          nullptr, nullptr, nullptr);
             EXPECT_TRUE(fs::exists(d + "/settings.sqlite-shm"));
             for (auto& e : fs::directory_iterator(d)) chmod(e.path().c_str(), 0444);
             chmod(d.c_str(), 0555);
             return d;
         },
         {-1, root}, true, 2, 4},
        {"a disk too full for the journal files, with a save",
         [](const std::string& r) {
             const std::string d = r + "/save";
             Seed(d, {{"levelCount", 3}, {"Coin", 50}});
             return d;
         },
         // 16 KiB, as `ulimit -f 16`; SIGXFSZ left to the game, which must not die of it.
         {16 * 1024, false, false}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = test::TempDir("gatecrash-folder");
        chmod(base.c_str(), 0755);
        const std::string dataDir = c.make(base);
        // The dump goes where every user may write, and is small enough for the size cap.
        const std::string dumps = base + "/dumps";
        fs::create_directories(dumps);
        chmod(dumps.c_str(), 0777);
        std::vector<std::string> args = {"--headless", "--scene", "1", "--autoplay", "--frames", "120", "--data-dir", dataDir};
        if (c.limits.maxFileBytes < 0) args.insert(args.end(), {"--dump-state", dumps + "/state.json"});
        ChildRun r = RunGameLimited(args, c.limits);
        EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
        EXPECT_EQ(CountLines(r.out, "store: "), c.storeLines) << r.out.substr(0, 2000);
        if (c.hasSave) {
            EXPECT_EQ(CountLines(r.out, "loaded it"), 1) << r.out.substr(0, 2000);
            if (c.limits.maxFileBytes < 0) {
                const std::string dump = test::ReadFile(dumps + "/state.json");
                EXPECT_NE(dump.find("\"levelCount\": " + std::to_string(c.level)), std::string::npos)
                    << "the saved level is played";
            }
            // Nothing of the save was lost or moved.
            chmod(dataDir.c_str(), 0755);
            EXPECT_NE(StoredRows(dataDir).find("levelCount|int|" + std::to_string(c.level)), std::string::npos)
                << StoredRows(dataDir);
            EXPECT_TRUE(fs::exists(dataDir + "/settings.sqlite"));
        }
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec))
            chmod(e.path().c_str(), 0755);
        chmod((base + "/locked").c_str(), 0755);
        fs::remove_all(base, ec);
    }
}

}  // namespace
}  // namespace gc::reliability
