// tools/playtest on a short campaign: the table it writes, the summary and the plot. The curve
// itself is the full run's business (make playtest), not this test's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "support/RunGame.h"

namespace gc::test {
namespace {

// getline yields nothing after a final comma, so the empty last cell is added by hand: "a,b,"
// gives three cells, not two. An empty line gives none. Quoted cells are not understood.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

TEST(Playtest, ThreeLevelsTwoSeedsGiveTheTableTheSummaryAndThePlot) {
    const std::string dir = TempDir("gatecrash-playtest");
    // Both output streams go to out.txt, which serves as the failure message and is searched for
    // the progress line at the end.
    const std::string cmd = std::string("'") + GATECRASH_SOURCE_DIR + "/tools/playtest' --levels 3 --seeds 2 " +
                            "--policies greedy,none-buyer --jobs 2 --out '" + dir + "' --binary '" +
                            GATECRASH_BINARY + "' > '" + dir + "/out.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir + "/out.txt");

    std::stringstream csv(ReadFile(dir + "/levels.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    const std::vector<std::string> columns = {
        "policy", "seed", "level", "try", "outcome", "seconds", "shots", "blocks_destroyed", "blocks_required",
        "boss", "boss_cubes", "boss_cubes_left", "pickups", "coins_picked", "coins_at_start", "coins_spent",
        "coins_earned", "bought", "shot_interval", "armor_count", "power_count", "stamina_count", "fire_rate",
        "damage", "level_power", "rss_kb", "peak_rss_kb"};
    // The exact order is checked before the name-to-index map is built from the expected list. The
    // map's operator[] returns 0 for an unknown name, so a misspelt column below would quietly
    // read "policy".
    ASSERT_EQ(Split(line), columns);
    std::map<std::string, int> col;
    for (size_t i = 0; i < columns.size(); ++i) col[columns[i]] = static_cast<int>(i);

    // Keyed by policy and seed, as in "greedy/1". A set, because a level that is tried again has
    // several rows.
    std::map<std::string, std::set<int>> levels;  // per campaign
    int rows = 0, bought = 0;
    while (std::getline(csv, line)) {
        const auto r = Split(line);
        // This has to stop the test, since the cells are indexed without a bounds check from here
        // on.
        ASSERT_EQ(r.size(), columns.size()) << line;
        ++rows;
        const std::string campaign = r[col["policy"]] + "/" + r[col["seed"]];
        const int level = std::atoi(r[col["level"]].c_str());
        EXPECT_GE(level, 1) << line;
        EXPECT_LE(level, 3) << line;
        levels[campaign].insert(level);
        const std::string outcome = r[col["outcome"]];
        EXPECT_TRUE(outcome == "win" || outcome == "fail" || outcome == "stuck") << line;
        EXPECT_GT(std::atof(r[col["seconds"]].c_str()), 0) << line;
        EXPECT_FALSE(r[col["level_power"]].empty()) << line;
        // Only a win must have fired; a failed or stuck try may have no shots.
        if (outcome == "win") {
            EXPECT_GT(std::atoi(r[col["shots"]].c_str()), 0) << line;
        }
        if (r[col["policy"]] == "none-buyer") {
            EXPECT_EQ(r[col["bought"]], "") << line;
        } else {
            // Adds 1 for each row whose "bought" cell is not empty, whatever was bought.
            bought += !r[col["bought"]].empty();
        }
    }
    // Two policies by two seeds give four campaigns with at least one row each. Retries and
    // further levels only add to that.
    EXPECT_GE(rows, 4);
    EXPECT_EQ(levels.size(), 4u) << "two policies by two seeds";
    // A campaign has to have played level 1, but need not have got as far as level 3.
    for (const auto& [campaign, seen] : levels) EXPECT_TRUE(seen.count(1)) << campaign;
    EXPECT_GT(bought, 0) << "the greedy bot never bought anything by level 3";

    const std::string png = ReadFile(dir + "/difficulty.png");
    ASSERT_GT(png.size(), 8u);
    // These eight bytes are the signature every PNG file starts with.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_NE(ReadFile(dir + "/summary.md").find("What each policy reaches"), std::string::npos);
    // The run of spaces is part of the match, so the padding of the level number is checked too.
    EXPECT_NE(ReadFile(dir + "/out.txt").find("level    1 won"), std::string::npos) << "a progress line per level";
}

// A soak with a second build for the memory: that build plays the same campaign into memory.csv
// and its figure is the one judged; the main binary's is only recorded.
TEST(Playtest, SoakJudgesTheMemoryOfTheSecondBuild) {
    const std::string dir = TempDir("gatecrash-soak");
    // Both binary options name the same executable, so the test needs one build only. What it
    // checks is that a second run takes place and how each run's figures are reported.
    const std::string cmd = std::string("'") + GATECRASH_SOURCE_DIR + "/tools/playtest' --soak --levels 10 --seeds 1 " +
                            "--policies greedy --no-plot --set Damage=float:1000 --set FireRate=float:0.08 --out '" +
                            dir + "' --binary '" + GATECRASH_BINARY + "' --memory-binary '" + GATECRASH_BINARY +
                            "' > '" + dir + "/out.txt' 2>&1";
    // The status is kept and checked without stopping, so one failing run shows every missing line
    // at once.
    const int status = std::system(cmd.c_str());
    const std::string out = ReadFile(dir + "/out.txt");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("soak: ok: greedy seed 1: won 10 of 10 levels"), std::string::npos) << out;
    EXPECT_NE(out.find("soak: recorded: greedy seed 1: peak RSS"), std::string::npos) << out;
    // The " build): " prefix belongs to the lines about the second binary; the two checks above
    // match the main binary's lines.
    EXPECT_NE(out.find(" build): won 10 of 10 levels"), std::string::npos) << out;
    EXPECT_NE(out.find(" build): peak RSS"), std::string::npos) << out;
    EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;

    std::stringstream csv(ReadFile(dir + "/memory.csv"));
    std::string line;
    // A set, so a level won more than once counts once and ten entries mean ten different levels.
    std::set<int> won;
    ASSERT_TRUE(std::getline(csv, line));
    while (std::getline(csv, line)) {
        const auto r = Split(line);
        // The layout matches the column list in the test above: 2 is level, 4 outcome, 25 rss_kb
        // and 26 peak_rss_kb.
        ASSERT_EQ(r.size(), 27u) << line;
        // The game quits right after its last win: that one's figures too, and its own.
        const long rss = std::atol(r[25].c_str()), peak = std::atol(r[26].c_str());
        // atol gives 0 for an empty or non-numeric cell, so this also catches a figure that was
        // not written.
        EXPECT_GT(rss, 0) << line;
        // The peak is a high-water mark, so it cannot be below the current size.
        EXPECT_GE(peak, rss) << line;
        if (r[4] == "win") won.insert(std::atoi(r[2].c_str()));
    }
    EXPECT_EQ(won.size(), 10u) << "the memory run won every level";
}

}  // namespace
}  // namespace gc::test
