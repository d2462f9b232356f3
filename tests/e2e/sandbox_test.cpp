// The sandbox scenes, headless through the real binary: each runs without an error line and
// shows what it is there to show.
#include <gtest/gtest.h>

#include <functional>

#include "support/GameDump.h"
#include "support/RunGame.h"

namespace gc::test {
namespace {

nlohmann::json RunScene(const std::string& file, int frames, const std::vector<std::string>& extra = {}) {
    const std::string dir = TempDir("gatecrash-sandbox");
    std::vector<std::string> args = {"--headless", "--scene", std::string(GATECRASH_SOURCE_DIR) + "/assets/scenes/" + file,
                                     "--data-dir", dir + "/data", "--seed", "3", "--frames", std::to_string(frames),
                                     "--dump-state", dir + "/dump.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LoadDump(dir + "/dump.json");
}

std::vector<std::string> Errors(const nlohmann::json& dump) {
    std::vector<std::string> errors;
    for (const auto& l : dump["log"]) {
        const std::string line = l;
        if (line.rfind("error", 0) == 0) errors.push_back(line);
    }
    return errors;
}

TEST(Sandboxes, EachSceneRunsWithoutAnErrorAndShowsItsPiece) {
    const struct {
        const char* file;
        int frames;
        std::function<void(const nlohmann::json&)> check;
    } scenes[] = {
        // Blocks reach the cannon: the level is lost there too, with no game UI to show it.
        {"enemy-sandbox.json", 600,
         [](const nlohmann::json& d) {
             EXPECT_TRUE(Logged(d, "gameover"));
             EXPECT_TRUE(DumpFields(d, "Player", "PlayerManager")["final"].get<bool>());
         }},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.file);
        const nlohmann::json dump = RunScene(s.file, s.frames);
        ASSERT_TRUE(dump.contains("log"));
        EXPECT_EQ(Errors(dump), std::vector<std::string>{});
        s.check(dump);
    }
}

}  // namespace
}  // namespace gc::test
