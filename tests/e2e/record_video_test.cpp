// --record-video on the real game: the clip has the frames, size and rate asked for, shows what
// --screenshot shows of the same frame, carries the run's sound, and changes nothing of the run.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/video/VideoDecoder.h"
#include "support/GameDump.h"
#include "support/RunGame.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace gc::test {
namespace {

// Level 2 starts at a tap; then the finger holds (firing) and sweeps.
const char* kScript =
    "wait 5\n"
    "tap Canvas/gameReady/TapArea\n"
    "wait 3\n"
    "down 50% 80%\n"
    "wait 15\n"
    "move 25% 80%\n"
    "wait 20\n"
    "move 70% 80%\n"
    "wait 40\n";

struct GameRun {
    std::string dir;
    RunResult result;
};

// Plays the script for `frames` frames; "@" in an extra argument stands for the run's folder.
GameRun Play(int frames, const std::vector<std::string>& extra) {
    GameRun r;
    r.dir = TempDir("gatecrash-video");
    WriteFile(r.dir + "/input.txt", kScript);
    std::vector<std::string> args = {"--headless", "--scene", "1", "--seed", "3", "--data-dir", r.dir + "/data",
                                     "--set", "levelCount=int:2", "--input", r.dir + "/input.txt",
                                     "--frames", std::to_string(frames), "--dump-state", r.dir + "/dump.json"};
    for (std::string a : extra) {
        if (a[0] == '@') a = r.dir + a.substr(1);
        args.push_back(a);
    }
    r.result = RunGame(args);
    return r;
}

double MeanDifference(const std::vector<uint8_t>& a, const unsigned char* b, size_t pixels) {
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
    return sum / (3.0 * pixels);
}

// Pixels that differ by more than compression blurs: what moved between two pictures.
size_t PixelsApart(const std::vector<uint8_t>& a, const unsigned char* b, size_t pixels) {
    size_t n = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
        if (d > 48) ++n;
    }
    return n;
}

bool HasSound(const std::string& path) {
    AVFormatContext* f = nullptr;
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return false;
    avformat_find_stream_info(f, nullptr);
    bool sound = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    avformat_close_input(&f);
    return sound;
}

TEST(RecordVideo, SixtyFramesMakeAClipOfTheRunThatChangesNothingOfIt) {
    GameRun recorded = Play(60, {"--record-video", "@/run.mp4", "--video-fps", "30"});
    ASSERT_EQ(recorded.result.exitCode, 0) << recorded.result.err;
    GameRun plain = Play(60, {});
    ASSERT_EQ(plain.result.exitCode, 0) << plain.result.err;
    EXPECT_EQ(LoadDump(recorded.dir + "/dump.json"), LoadDump(plain.dir + "/dump.json"))
        << "recording must not change the run";

    VideoDecoder clip;
    std::string err;
    ASSERT_TRUE(clip.Open(recorded.dir + "/run.mp4", &err)) << err;
    EXPECT_EQ(clip.Width(), 540);
    EXPECT_EQ(clip.Height(), 960);
    EXPECT_NEAR(clip.FrameRate(), 30, 1e-6);
    // 60 frames at 60 a second: one second of clip, a picture every other frame.
    std::set<double> times;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<uint8_t> rgba;
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(clip.FrameAt((k + 0.5) / 30, rgba));
        if (times.insert(clip.FrameTime()).second) pictures.push_back(rgba);
    }
    EXPECT_EQ(times.size(), 30u);
    EXPECT_NEAR(clip.Duration(), 1.0, 1.0 / 30 + 1e-6);
    for (size_t k : {0u, 15u, 29u}) {
        std::set<uint32_t> colours;
        for (size_t i = 0; i < pictures[k].size(); i += 4 * 97)
            colours.insert(pictures[k][i] << 16 | pictures[k][i + 1] << 8 | pictures[k][i + 2]);
        EXPECT_GT(colours.size(), 30u) << "picture " << k << " is not one flat colour";
    }
    EXPECT_TRUE(HasSound(recorded.dir + "/run.mp4"));

    // Picture 20 is frame 41 (pictures fall on frames 1, 3, 5, ...).
    GameRun shot = Play(41, {"--screenshot", "@/shot.png", "--mute", "--record-video", "@/muted.mp4"});
    ASSERT_EQ(shot.result.exitCode, 0) << shot.result.err;
    EXPECT_FALSE(HasSound(shot.dir + "/muted.mp4")) << "--mute records no sound";
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load((shot.dir + "/shot.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w * h, 540 * 960);
    const size_t pixels = size_t(w) * h;
    const double same = MeanDifference(pictures[20], png, pixels);
    const size_t apart = PixelsApart(pictures[20], png, pixels);
    const size_t apartBefore = PixelsApart(pictures[19], png, pixels), apartAfter = PixelsApart(pictures[21], png, pixels);
    stbi_image_free(png);
    EXPECT_LT(same, 3.0);
    // The neighbours differ where things moved; picture 20 only where compression blurred edges.
    EXPECT_LT(apart * 3, apartBefore);
    EXPECT_LT(apart * 3, apartAfter);
}

TEST(RecordVideo, AClipThatCannotBeWrittenRefusesTheRunBeforeItsFirstFrame) {
    std::string dir = TempDir("gatecrash-video");
    WriteFile(dir + "/bad.input", "tap Canvas/Nowhere\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"missing folder", {"--record-video", dir + "/nowhere/run.mp4"}},
        {"a folder", {"--record-video", dir}},
        {"no frame rate", {"--record-video", dir + "/run.mp4", "--video-fps", "0"}},
        // Refused once the clip is open: the clip goes, and only what the run made.
        {"an input script that fails", {"--record-video", dir + "/run.mp4", "--input", dir + "/bad.input"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir + "/run.mp4", "an earlier clip");
        std::vector<std::string> args = {"--headless", "--data-dir", dir + "/data", "--frames", "5",
                                         "--dump-state", dir + "/dump.json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/dump.json")) << "no frame ran";
        EXPECT_EQ(ReadFile(dir + "/run.mp4"), "an earlier clip");
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_NE(e.path().extension(), ".part") << e.path();
    }
}

}  // namespace
}  // namespace gc::test
