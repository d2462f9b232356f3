// The log stays bounded however long a session runs: the lines kept in memory and the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace gc {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Log, KeepsTheLastLinesAndCountsThemAll) {
    Log::Clear();
    Log::SetEcho(false);
    const unsigned long long n = 10 * Log::kKept + 3;
    for (unsigned long long i = 0; i < n; ++i) Log::Write("line " + std::to_string(i));
    EXPECT_EQ(Log::Count(), n);
    EXPECT_GE(Log::Lines().size(), Log::kKept);
    EXPECT_LE(Log::Lines().size(), 2 * Log::kKept);
    EXPECT_EQ(Log::Lines().back(), "line " + std::to_string(n - 1));
    // The kept lines are the last ones, in order.
    const size_t kept = Log::Lines().size();
    EXPECT_EQ(Log::Lines().front(), "line " + std::to_string(n - kept));
    EXPECT_FALSE(Log::Contains("line 0"));
    Log::Clear();
    Log::SetEcho(true);
}

TEST(Log, TheFileIsCutAndKeepsTheLastLines) {
    // Of this process: other runs of the suite may share the temp folder.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("gatecrash-log-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/game.log";
    Log::Clear();
    Log::SetEcho(false);
    Log::Write("before the file");
    Log::SetFile(path);
    const std::string pad(200, '.');
    const int n = static_cast<int>(3 * Log::kFileBytes / 200);
    for (int i = 0; i < n; ++i) Log::Warn(std::to_string(i) + pad);
    Log::SetFile("");
    EXPECT_LE(std::filesystem::file_size(path), static_cast<std::uintmax_t>(Log::kFileBytes));
    EXPECT_LE(std::filesystem::file_size(path + ".1"), static_cast<std::uintmax_t>(Log::kFileBytes));
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    std::ifstream f(path);
    std::string line, last;
    while (std::getline(f, line)) last = line;
    EXPECT_EQ(last, std::to_string(n - 1) + pad);
    // Lines written before the file was set went into it too (it has been cut since).
    Log::Clear();
    Log::Write("first");
    Log::SetFile(dir + "/fresh.log");
    Log::SetFile("");
    EXPECT_EQ(Slurp(dir + "/fresh.log"), "first\n");
    Log::Clear();
    Log::SetEcho(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gc
