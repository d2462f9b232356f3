// The recording's clock: a window's uneven frames still give a clip at the asked rate, a slow
// frame shows again in the slots it covered, and the sound is the run's time's worth of the
// game's mixer, whatever the frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/VideoRecording.h"
#include "platform/video/VideoDecoder.h"
#include "support/TempPath.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace gc {
namespace {

double SoundSeconds(const std::string& path) {
    AVFormatContext* f = nullptr;
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(f, nullptr);
    double seconds = -1;
    int i = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (i >= 0) seconds = f->streams[i]->duration * av_q2d(f->streams[i]->time_base);
    avformat_close_input(&f);
    return seconds;
}

uint8_t Grey(int frame) { return static_cast<uint8_t>(frame * 37 % 256); }

TEST(VideoRecording, UnevenFramesGiveAClipAtTheAskedRateAndTheRunsSound) {
    const std::string path = test::OwnTempPath("uneven.mp4").string();
    AudioMixer game;
    game.Play(std::make_shared<const std::vector<float>>(48000 * 4, 0.25f), 1.f, true);
    int pictures = 0;  // pictures read back: one per frame that gave the clip a picture
    {
        VideoRecording rec;
        VideoRecording::Setup setup;
        setup.path = path;
        setup.fps = 30;
        setup.width = 65;  // odd sides are trimmed to even ones
        setup.height = 96;
        setup.sound = &game;
        // Not windowed: this loop outruns any encoder, and a window's recording would drop
        // pictures then; the clock is the same either way.
        std::string err;
        ASSERT_TRUE(rec.Open(setup, &err)) << err;
        // Each frame's picture is a flat grey of its own, so the clip shows which frame filled
        // each slot.
        int frame = 0;
        auto read = [&](std::vector<uint8_t>& rgba, int& w, int& h) {
            w = 65;
            h = 96;
            rgba.assign(size_t(w) * h * 4, Grey(frame));
            ++pictures;
            return true;
        };
        // 0.3 s in quick frames, one 0.1 s stall, then 0.2 s of 1/90 s frames: 0.6 s in all.
        std::vector<float> dts(18, 1.f / 60);
        dts.push_back(0.1f);
        dts.insert(dts.end(), 18, 1.f / 90);
        for (float dt : dts) {
            const bool wants = rec.WantsPicture();
            const int before = pictures;
            rec.AfterFrame(dt, read);
            EXPECT_EQ(pictures - before, wants ? 1 : 0) << "frame " << frame;
            ++frame;
        }
        ASSERT_TRUE(rec.Close(&err)) << err;
    }
    VideoDecoder clip;
    std::string err;
    ASSERT_TRUE(clip.Open(path, &err)) << err;
    EXPECT_EQ(clip.Width(), 64);
    EXPECT_EQ(clip.Height(), 96);
    // A slot of 1/30 s goes to the first frame that starts at or after it: frames 0, 2 ... 16,
    // then 18 (starting at 0.3 s, the slow one), then 19 (at 0.4 s) for the three slots the
    // stall covered, then every third 1/90 s frame. 18 slots, 0.6 s, from 16 pictures.
    EXPECT_NEAR(clip.Duration(), 18.0 / 30, 1e-3);
    EXPECT_EQ(pictures, 16);
    struct Slot {
        int slot, frame;
    };
    std::vector<uint8_t> rgba;
    for (Slot s : {Slot{8, 16}, Slot{9, 18}, Slot{10, 19}, Slot{11, 19}, Slot{12, 19}, Slot{13, 22}, Slot{17, 34}}) {
        ASSERT_TRUE(clip.FrameAt((s.slot + 0.5) / 30, rgba));
        EXPECT_NEAR(rgba[0], Grey(s.frame), 6) << "slot " << s.slot;
    }
    EXPECT_NEAR(SoundSeconds(path), 0.6, 0.03) << "the run's 0.6 s of sound";
    EXPECT_EQ(game.PlayingCount(), 1) << "the game's own mixer is left alone";
}

// Out of memory for a picture (a huge window): the clip ends there, whole, and closing says so
// instead of the run aborting; the pictures before it play.
TEST(VideoRecording, OutOfMemoryForAPictureEndsTheClipWithAnError) {
    const std::string path = test::OwnTempPath("no-memory.mp4").string();
    VideoRecording rec;
    VideoRecording::Setup setup;
    setup.path = path;
    setup.width = 64;
    setup.height = 96;
    std::string err;
    ASSERT_TRUE(rec.Open(setup, &err)) << err;
    ASSERT_TRUE(rec.Begin(&err)) << err;
    int frame = 0;
    auto read = [&](std::vector<uint8_t>& rgba, int& w, int& h) {
        if (frame >= 60) throw std::bad_alloc();
        w = 64;
        h = 96;
        rgba.assign(size_t(w) * h * 4, Grey(frame));
        return true;
    };
    for (; frame < 90; ++frame) rec.AfterFrame(1.f / 60, read);
    EXPECT_FALSE(rec.active());
    EXPECT_FALSE(rec.Close(&err));
    EXPECT_NE(err.find("video: out of memory for picture 31 of " + path), std::string::npos) << err;
    VideoDecoder clip;
    ASSERT_TRUE(clip.Open(path, &err)) << err;
    EXPECT_NEAR(clip.Duration(), 1.0, 0.05);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace gc
