#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Value(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}

// 100 frames of 1 ms but for a 50 ms first frame (start-up) and one 9 ms hitch later on.
TEST(FrameStats, PercentileWorstAndLateWorst) {
    gc::FrameStats s;
    s.Add(50, 4, 30);
    for (int i = 1; i < 100; ++i) s.Add(i == 70 ? 9 : 1, 2, 10);
    const std::string line = s.Line(60);
    EXPECT_EQ(Value(line, "frames"), "100");
    EXPECT_EQ(Value(line, "mean_ms"), "1.5700");  // (50 + 9 + 98 x 1) / 100
    EXPECT_EQ(Value(line, "p99_ms"), "9.0000");   // 99 of the 100 frames are within 9 ms
    EXPECT_EQ(Value(line, "worst_ms"), "50.0000");
    EXPECT_EQ(Value(line, "worst_late_ms"), "9.0000");
    EXPECT_EQ(Value(line, "draws"), "2.0");  // (4 + 99 * 2) / 100, rounded
    EXPECT_EQ(Value(line, "state_changes"), "10.2");
    EXPECT_GT(std::stod(Value(line, "peak_rss_mb")), 0.0);
}

TEST(FrameStats, UndrawnFramesDoNotCountTowardsDrawCalls) {
    gc::FrameStats s;
    s.Add(1, 6, 20);
    s.Add(1);
    const std::string line = s.Line();
    EXPECT_EQ(Value(line, "draws"), "6.0");
    EXPECT_EQ(Value(line, "worst_late_ms"), "0.0000");  // no frame after the first second
}

}  // namespace
