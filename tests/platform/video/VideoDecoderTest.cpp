/*
 * Checks that the decoder reports a clip's size and length, hands out RGBA pictures by time in
 * either direction, and turns unusable files into an error message. The fixture opens the intro
 * clip afresh for each of its tests, so no test inherits another's position in the clip. The
 * remaining tests work without it, on files that cannot be opened and on the loading of the FFmpeg
 * libraries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/video/AvLibs.h"
#include "platform/video/VideoDecoder.h"
#include "support/TempPath.h"

namespace gc {
namespace {

const char* kIntro = GATECRASH_ASSET_DIR "/clips/intro.mp4";

// Compares the colour of each later pixel with the first and ignores alpha, so a blank picture is
// told from a decoded one.
bool OneColour(const std::vector<uint8_t>& rgba) {
    for (size_t i = 4; i < rgba.size(); i += 4)
        if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) return false;
    return true;
}

class IntroClip : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use the decoder
    // without checking that it is open.
    void SetUp() override { ASSERT_TRUE(video.Open(kIntro, &error)) << error; }
    VideoDecoder video;
    std::string error;
};

TEST_F(IntroClip, ReportsSizeAndDuration) {
    EXPECT_EQ(video.Width(), 540);
    EXPECT_EQ(video.Height(), 960);
    EXPECT_NEAR(video.Duration(), 5.5, 0.1);
}

TEST_F(IntroClip, GivesTheFrameDueAtATime) {
    std::vector<uint8_t> frame;
    ASSERT_TRUE(video.FrameAt(1.0, frame));
    EXPECT_EQ(frame.size(), 540u * 960u * 4u);
    EXPECT_FALSE(OneColour(frame));
    EXPECT_LE(video.FrameTime(), 1.0);
    // The frame on show at 1.0 s may have begun at most one 1/30 s frame earlier, after about
    // 0.967 s; 1e-6 absorbs rounding.
    EXPECT_GT(video.FrameTime(), 1.0 - 1.0 / 30 - 1e-6);
    for (size_t i = 3; i < frame.size(); i += 4) ASSERT_EQ(frame[i], 255) << "opaque";
}

TEST_F(IntroClip, GoingBackGivesTheSameFrameAgain) {
    std::vector<uint8_t> first, later, again;
    ASSERT_TRUE(video.FrameAt(1.0, first));
    ASSERT_TRUE(video.FrameAt(3.0, later));
    EXPECT_NE(first, later) << "the clip is animated";
    // The decoder now stands near 3 s, so reading on forwards cannot give this picture.
    ASSERT_TRUE(video.FrameAt(1.0, again));
    EXPECT_NEAR(video.FrameTime(), 1.0, 1.0 / 30);
    EXPECT_EQ(first, again);
    // Past the end the last frame stays up.
    ASSERT_TRUE(video.FrameAt(60.0, later));
    EXPECT_NEAR(video.FrameTime(), video.Duration(), 0.1);
}

TEST(VideoDecoder, MissingAndGarbageFilesAreErrors) {
    auto garbage = test::OwnTempPath("garbage.mp4");
    {
        // The inner block closes the stream, and so flushes the bytes, before a decoder opens the
        // file.
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) ^ (i >> 3)));
    }
    for (std::string path : {std::string(GATECRASH_ASSET_DIR "/clips/no_such_clip.mp4"), garbage.string()}) {
        VideoDecoder video;
        std::string error;
        EXPECT_FALSE(video.Open(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_FALSE(video.IsOpen());
        std::vector<uint8_t> frame;
        EXPECT_FALSE(video.FrameAt(1.0, frame));
        EXPECT_EQ(video.Duration(), 0);
    }
}

// The libraries are opened at the first clip; without them there is one line saying which.
TEST(AvLibraries, AMissingLibraryIsOneLineNamingIt) {
    const AvLibs missing = LoadAvLibs("libavformat.so.0-not-installed", "libswscale.so.6");
    EXPECT_EQ(missing.avformat_open_input, nullptr);
    EXPECT_NE(missing.error.find("libavformat.so.0-not-installed"), std::string::npos) << missing.error;
    EXPECT_EQ(missing.error.find('\n'), std::string::npos) << missing.error;
    std::string error;
    EXPECT_NE(LoadAv(&error), nullptr) << error;
}

}  // namespace
}  // namespace gc
