// Inputs the fuzz targets (tests/fuzz) found, kept as ordinary cases.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "app/InputScript.h"
#include "app/Replay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"
#include "platform/store/SettingsStore.h"
#include "support/RunGame.h"

namespace gc::reliability {
namespace {

namespace fs = std::filesystem;

// Names and keys are quoted in messages; a line break in one must not split the message.
TEST(FuzzFound, AQuotedLineBreakKeepsAFileMessageOnOneLine) {
    Engine engine;
    const std::string texts[] = {
        R"({"objects": [{"name": "A", "components": [{"type": "MeshR\nenderer"}]}]})",
        R"({"objects": [{"name": "B", "childr\n": []}]})",
        "{\"objects\": [{\"name\": \"line\\nbreak\", \"tag\": 3}]}",
    };
    for (const std::string& text : texts) {
        std::string err;
        EXPECT_FALSE(LoadSceneText(engine, text, "scene.json", &err));
        EXPECT_EQ(err.rfind("scene.json: ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        EXPECT_FALSE(LoadTemplateText(engine, text, "templates/T.json", "T", &err));
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    InputScript script;
    std::string err;
    EXPECT_FALSE(script.Parse({"wait 3\nnow"}, "s.json", &err));
    EXPECT_EQ(err, "s.json:1: wait takes one count: 'wait 3\\nnow'");
}

// fuzz_replay: a keys column of fifteen 'p' read as fifteen pause switches, which the recorder
// wrote back as seven, so the replay played another run than the file held. A line holds seven
// of each, as many as the app makes in a frame; more is refused.
TEST(FuzzFound, AReplayLineHoldsTheSwitchesTheRecorderWrites) {
    const std::string dir = test::TempDir("gatecrash-replay-keys");
    const std::string header = "gatecrash-replay 2 seed=1 width=540 height=960 frames=1\n";
    test::WriteFile(dir + "/many.replay", header + "0 1 2 0 kppppppppppppppp\n");
    test::WriteFile(dir + "/seven.replay", header + "0 1 2 0 kmmmmmmmppppppp\n");
    ReplayFeed feed;
    std::string err;
    EXPECT_FALSE(feed.Load(dir + "/many.replay", &err));
    EXPECT_EQ(err, "replay " + dir + "/many.replay: line 2: bad keys column");
    ASSERT_TRUE(feed.Load(dir + "/seven.replay", &err)) << err;
    ReplayRecorder rec;
    rec.Open(dir + "/again.replay", feed.seed(), feed.width(), feed.height());
    RawInput raw;
    feed.Sample(0, raw);
    rec.NoteHost(feed.HostBefore(0));
    rec.Add(raw);
    ASSERT_TRUE(rec.Close(&err)) << err;
    EXPECT_EQ(test::ReadFile(dir + "/again.replay"), test::ReadFile(dir + "/seven.replay"));
    fs::remove_all(dir);
}

// quick_check passes a file whose key index has lost its rows; the upsert relies on that
// index, so such a file is moved aside like any damaged one.
TEST(FuzzFound, AStoreWhoseKeyIndexDisagreesWithItsTableIsMovedAside) {
    const std::string dir = test::TempDir("gatecrash-index");
    const std::string path = dir + "/settings.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
                           "('int','float','string')), value); INSERT INTO settings VALUES('coins','int',5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The index is page 3 (page 1 the schema, page 2 the table): empty it.
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 4096 + 3);
        const char noCells[] = {0, 0, 0x10, 0, 0};  // 0 cells, content from the page's end
        f.write(noCells, sizeof noCells);
    }
    Log::SetEcho(false);
    Log::Clear();
    SettingsStore store(dir);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("coins"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("is not a valid store (integrity_check: "), std::string::npos) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find("moved to"), std::string::npos);
    Log::SetEcho(true);
    store.Close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gc::reliability
