// The encoder writes clips that the project's own decoder and FFmpeg's demuxer read back as
// asked: size, rate, length, pictures close to what went in, sound as AAC; and it refuses a
// bad path or a size the codec will not take before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoEncoder.h"
#include "support/TempPath.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace gc {
namespace {

namespace fs = std::filesystem;

// A gradient with a bright square that moves one step each picture.
std::vector<uint8_t> Picture(int w, int h, int index) {
    // Sizes are widened to size_t before multiplying, so the byte count is not worked out in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The square is 40 by 40 and moves 4 pixels per index. The highest index compared
            // below is 22, where it covers x 98 to 137, still inside a 160 wide picture.
            const bool square = x >= 10 + index * 4 && x < 50 + index * 4 && y >= 40 && y < 80;
            p[0] = square ? 250 : static_cast<uint8_t>(x * 255 / w);
            p[1] = square ? 240 : static_cast<uint8_t>(y * 255 / h);
            p[2] = square ? 40 : 120;
            p[3] = 255;
        }
    return rgba;
}

// Mean absolute difference per colour channel on the 0..255 scale, alpha left out. Only the common
// length is compared, and with nothing to compare the result is 1e9, so an empty picture fails an
// upper limit instead of passing as identical.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 4, ++n)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a[i + c]) - int(b[i + c]));
    return n ? sum / (3.0 * n) : 1e9;
}

struct Streams {
    std::string video, audio;
    double audioSeconds = 0;
};

// Returns the codec names of the video and audio streams as the demuxer sees them. A name stays
// empty when there is no such stream or the file does not open, which is how a test can assert
// that a clip is silent.
Streams ReadStreams(const std::string& path) {
    Streams s;
    AVFormatContext* f = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close on
    // this path.
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return s;
    avformat_find_stream_info(f, nullptr);
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* st = f->streams[i];
        const char* name = avcodec_get_name(st->codecpar->codec_id);
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) s.video = name;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            s.audio = name;
            // A stream's duration counts ticks of its time base: 48000 ticks of 1/48000 s make 1.0
            // s.
            s.audioSeconds = st->duration * av_q2d(st->time_base);
        }
    }
    avformat_close_input(&f);
    return s;
}

// Creates the folder as well as building the path, and does no harm when the folder already
// exists.
std::string Temp(const std::string& name) {
    fs::path dir = test::OwnTempPath("encoder");
    fs::create_directories(dir);
    return (dir / name).string();
}

TEST(VideoEncoder, WritesAClipTheDecoderReadsBackWithEitherCodec) {
    constexpr int kW = 160, kH = 240, kFps = 24, kPictures = 24;
    for (auto codec : {VideoEncoderSettings::Codec::Best, VideoEncoderSettings::Codec::Mpeg4}) {
        const bool best = codec == VideoEncoderSettings::Codec::Best;
        SCOPED_TRACE(best ? "best" : "mpeg4");
        VideoEncoderSettings set;
        set.path = Temp(best ? "best.mp4" : "mpeg4.mp4");
        set.width = kW;
        set.height = kH;
        set.fps = kFps;
        set.soundRate = 48000;
        set.codec = codec;
        VideoEncoder enc;
        std::string err;
        ASSERT_TRUE(enc.Open(set, &err)) << err;
        EXPECT_STREQ(enc.codecName(), best ? "h264" : "mpeg4");
        // One picture's worth of interleaved stereo: 48000 / 24 = 2000 samples for each of two
        // channels.
        std::vector<float> tone(2000 * 2);
        for (int i = 0; i < kPictures; ++i) {
            // The last two slots repeat the picture before them.
            if (i >= kPictures - 2) enc.RepeatPicture();
            else enc.AddPicture(Picture(kW, kH, i), kW, kH);
            // k / 2 gives both channels the same sample, and i * 2000 carries the phase on from
            // the previous block, so the tone has no jump between pictures.
            for (size_t k = 0; k < tone.size(); ++k) tone[k] = 0.3f * std::sin(0.05f * float(k / 2 + i * 2000));
            enc.AddSound(tone.data(), 2000);  // 1/24 s at 48 kHz
        }
        ASSERT_TRUE(enc.Close(&err)) << err;

        VideoDecoder dec;
        ASSERT_TRUE(dec.Open(set.path, &err)) << err;
        EXPECT_EQ(dec.Width(), kW);
        EXPECT_EQ(dec.Height(), kH);
        EXPECT_NEAR(dec.FrameRate(), kFps, 1e-6);
        // 24 slots at 24 per second make 1 s, and the repeated pictures count towards it.
        EXPECT_NEAR(dec.Duration(), 1.0, 1.0 / kFps + 1e-6);
        std::vector<uint8_t> frame;
        // Picture 21 is the last one drawn; slots 22 and 23 repeat it.
        for (int i : {0, 11, kPictures - 3}) {
            // Asking in the middle of a slot keeps timestamp rounding from choosing a neighbour:
            // 11.5 / 24 is 0.479 s, while frame 11 starts at 0.458 s.
            ASSERT_TRUE(dec.FrameAt((i + 0.5) / kFps, frame));
            EXPECT_NEAR(dec.FrameTime(), double(i) / kFps, 1e-3);
            EXPECT_LT(MeanDifference(frame, Picture(kW, kH, i)), 4.0) << "picture " << i;
            // The limit of 4.0 alone would not notice a picture that is one off. One step of the
            // square changes 320 of 38400 pixels, at most 255 / 120 or about 2.1 on average, so
            // the right picture must also be closer than the next.
            EXPECT_GT(MeanDifference(frame, Picture(kW, kH, i + 1)), MeanDifference(frame, Picture(kW, kH, i)));
        }
        std::vector<uint8_t> last;
        // 1.5 s is past the end, so this gets the final frame, slot 23 at about 0.958 s, which
        // still shows picture 21.
        ASSERT_TRUE(dec.FrameAt(1.5, last));
        EXPECT_NEAR(dec.FrameTime(), double(kPictures - 1) / kFps, 1e-3) << "repeats are frames of their own";
        EXPECT_LT(MeanDifference(last, Picture(kW, kH, kPictures - 3)), 4.0);

        Streams s = ReadStreams(set.path);
        EXPECT_EQ(s.video, best ? "h264" : "mpeg4");
        EXPECT_EQ(s.audio, "aac");
        // AAC codes sound in blocks, commonly 1024 samples or about 21 ms at 48 kHz, so the length
        // need not be exactly 1 s.
        EXPECT_NEAR(s.audioSeconds, 1.0, 0.05);
    }
}

TEST(VideoEncoder, PicturesOfAnotherSizeAreScaledToTheClip) {
    VideoEncoderSettings set;
    set.path = Temp("scaled.mp4");
    set.width = 160;
    set.height = 240;
    VideoEncoder enc;
    std::string err;
    ASSERT_TRUE(enc.Open(set, &err)) << err;
    for (int i = 0; i < 3; ++i) enc.AddPicture(Picture(320, 480, 0), 320, 480);
    ASSERT_TRUE(enc.Close(&err)) << err;
    VideoDecoder dec;
    ASSERT_TRUE(dec.Open(set.path, &err)) << err;
    std::vector<uint8_t> frame;
    ASSERT_TRUE(dec.FrameAt(0, frame));
    EXPECT_EQ(dec.Width(), 160);
    // The square is now half as large: 20x20 from x = 5, y = 20.
    const uint8_t* inside = &frame[(30u * 160 + 15) * 4];
    const uint8_t* outside = &frame[(60u * 160 + 15) * 4];
    // Row 30, column 15 is the middle of the shrunken square, where red is near 250; the gradient
    // there would give only about 23.
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(outside[2], 160);
    EXPECT_EQ(ReadStreams(set.path).audio, "") << "no sound asked for";
}

TEST(VideoEncoder, RefusesBadPathsAndSizesBeforeWritingAnything) {
    // Temp is called for its side effect of making the folder; the file x itself is not written.
    fs::path dir = fs::path(Temp("x")).parent_path();
    struct Case {
        const char* what;
        std::string path;
        int width;
        const char* says;
    };
    const Case cases[] = {
        {"missing folder", (dir / "no-such-folder" / "run.mp4").string(), 160, "cannot write"},
        {"a folder", dir.string(), 160, "cannot write"},
        {"odd width for H.264", (dir / "odd.mp4").string(), 161, "encoder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoEncoderSettings set;
        set.path = c.path;
        set.width = c.width;
        set.height = 240;
        VideoEncoder enc;
        std::string err;
        EXPECT_FALSE(enc.Open(set, &err));
        EXPECT_FALSE(enc.IsOpen());
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
        // Only this case can check for a leftover file: the folder case names a path that exists
        // already, and the missing folder could not hold one.
        if (c.width == 161) {
            EXPECT_FALSE(fs::exists(c.path));
        }
        enc.AddPicture(Picture(160, 240, 0), 160, 240);  // harmless when closed
        // Closing an encoder whose Open failed counts as success.
        EXPECT_TRUE(enc.Close(&err));
    }
}

}  // namespace
}  // namespace gc
