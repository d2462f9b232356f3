// Every stored key holding what no play can reach (the int limits, negatives, NaN, infinities,
// another type): the game starts, the bot plays level 1 to its end and the game saves. Run it
// in the sanitizer build too, where a wrapped int or an undefined cast ends the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ReliabilitySupport.h"
#include "support/RunGame.h"

namespace gc::reliability {
namespace {

namespace fs = std::filesystem;

struct Row {
    std::vector<std::string> sets;  // --set values
    bool wins = true;               // level 1 can be won with them within the run
};

std::vector<Row> RowsFor(const std::string& key, const std::string& type) {
    std::vector<std::string> values;
    if (type == "int") values = {"int:2147483647", "int:-2147483648", "int:-1", "float:nan", "string:lots"};
    if (type == "float")
        values = {"float:3.4028235e38", "float:-1", "float:nan", "float:inf", "float:-inf", "float:0", "string:x",
                  "int:2147483647"};
    if (type == "string") values = {"string:" + std::string(4096, 'w'), "string:\x1b[2J\x07", "int:-1", "float:nan"};
    std::vector<Row> rows;
    for (const std::string& v : values) {
        Row r{{key + "=" + v}};
        // Level 1's block has the stored power as its health: two billion are not shot away in
        // a short run (and may well be the power of the last level a player reaches).
        if (key == "levelPower" && v == "int:2147483647") r.wins = false;
        rows.push_back(r);
    }
    return rows;
}

class HostileValue : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(HostileValue, TheGameStartsPlaysALevelAndSaves) {
    const auto& [key, type] = GetParam();
    std::vector<Row> rows = RowsFor(key, type);
    if (key == "Coin") rows.push_back({{"Coin=int:2147483640"}});  // the win's reward must not wrap
    if (key == "Boss") rows.push_back({{"Boss=int:2147483647", "levelCount=int:5"}, false});  // a boss level
    if (key == "levelCount") {
        rows.push_back({{"levelCount=int:1000000000"}});
        rows.push_back({{"levelCount=int:214748364"}, false});  // the next to last level: built at once
    }
    for (const Row& row : rows) {
        std::string joined;
        for (auto& s : row.sets) joined += s.substr(0, 40) + " ";
        SCOPED_TRACE(joined);
        const std::string dir = test::TempDir("gatecrash-hostile");
        std::vector<std::string> args = {"--headless", "--scene", "1", "--autoplay", "--frames", "1000", "--data-dir", dir};
        for (auto& s : row.sets) args.insert(args.end(), {"--set", s});
        test::RunResult r = test::RunGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err.substr(0, 2000);
        EXPECT_EQ(CountLines(r.out, "store:"), 0) << r.out.substr(0, 2000);
        EXPECT_LE(CountLines(r.out, "stored " + key + " "), 1) << "a value out of reach is reported once";

        const std::string saved = StoredRows(dir);
        EXPECT_NE(saved.find(key + "|"), std::string::npos) << "the key is kept\n" << saved;
        if (row.wins) {
            const auto at = saved.find("levelCount|int|");
            ASSERT_NE(at, std::string::npos) << saved;
            EXPECT_GE(std::atoll(saved.c_str() + at + 15), 2) << "level 1 won and saved\n" << saved;
        }
        if (row.sets[0] == "Coin=int:2147483640") {
            EXPECT_NE(saved.find("Coin|int|2147483647\n"), std::string::npos) << "the reward stops at the limit\n" << saved;
        }
        // The next run starts on what was saved, and the store takes it as it is.
        test::RunResult next = test::RunGame({"--headless", "--scene", "1", "--frames", "2", "--data-dir", dir});
        EXPECT_EQ(next.exitCode, 0) << next.err.substr(0, 2000);
        EXPECT_EQ(CountLines(next.out, "store:"), 0) << next.out.substr(0, 2000);
        fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HostileValue,
    testing::Values(std::pair{"levelCount", "int"}, std::pair{"levelPower", "int"}, std::pair{"Boss", "int"},
                    std::pair{"BackGround", "int"}, std::pair{"Coin", "int"}, std::pair{"Level", "int"},
                    std::pair{"Armor", "int"}, std::pair{"Power", "int"}, std::pair{"Stamina", "int"},
                    std::pair{"FireRate", "float"}, std::pair{"Damage", "float"}, std::pair{"ArmorCount", "float"},
                    std::pair{"PowerCount", "float"}, std::pair{"StaminaCount", "float"},
                    std::pair{"ArmorText", "string"}, std::pair{"PowerText", "string"},
                    std::pair{"StaminaText", "string"}),
    [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace gc::reliability
