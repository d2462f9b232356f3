#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MemoryUse.h"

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

// The allocator's count follows what is allocated; once touched, it is resident and ours.
TEST(MemoryUse, HeapFollowsAllocationsAndIsResident) {
    const gc::MemoryUse before = gc::SampleMemoryUse();
    std::vector<char> block(32 << 20, 1);
    const gc::MemoryUse after = gc::SampleMemoryUse();
    EXPECT_NEAR(after.heapMb - before.heapMb, 32.0, 1.0);
    EXPECT_GE(after.ownRssMb, after.heapMb);
    gc::FrameStats s;
    s.Add(1);
    s.AddMemory(after);
    s.AddMemory(before);
    const std::string line = s.Line();
    EXPECT_NEAR(std::stod(Value(line, "heap_mb")), before.heapMb, 0.06);  // the last noted
    EXPECT_NEAR(std::stod(Value(line, "heap_peak_mb")), after.heapMb, 0.06);
    EXPECT_EQ(block[12345], 1);
}

TEST(MemoryUse, DriverMappingsAreTheGlDriversAndLlvms) {
    const struct {
        const char* path;
        bool driver;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", true},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", true},
        {"/usr/lib/x86_64-linux-gnu/libgallium-24.2.so", true},
        {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0.0.0", true},
        {"/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0", true},
        {"/usr/lib/x86_64-linux-gnu/libglapi.so.0.0.0", true},
        {"/usr/lib/x86_64-linux-gnu/libGL.so.1.7.0", true},
        {"/usr/lib/x86_64-linux-gnu/libGLESv2.so.2", true},
        {"/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", false},
        {"/usr/lib/x86_64-linux-gnu/libGLEW.so", false},
        {"/usr/lib/x86_64-linux-gnu/libstdc++.so.6", false},
        {"/tmp/build/gatecrash", false},
        {"[heap]", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(gc::IsGlDriverMapping(c.path), c.driver) << c.path;
}

}  // namespace
