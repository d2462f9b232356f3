// Joins pieces of clips into one, crossfading at each join: the intro is cut from several runs
// of the game this way. Pictures only; sound is left out.
//   splice_clips OUT.mp4 FPS FADE_SECONDS CLIP START LENGTH [CLIP START LENGTH ...]
// START and LENGTH are seconds into CLIP. The result lasts the lengths' sum less one fade per join.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoEncoder.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "splice_clips: %s\n", message.c_str());
    return 2;
}

using Picture = std::vector<uint8_t>;

Picture Blend(const Picture& from, const Picture& to, double a) {
    Picture out(to.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(std::lround(from[i] * (1 - a) + to[i] * a));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || (argc - 4) % 3 != 0)
        return Fail("usage: splice_clips OUT.mp4 FPS FADE_SECONDS CLIP START LENGTH [CLIP START LENGTH ...]");
    const std::string out = argv[1];
    const int fps = std::atoi(argv[2]);
    const int fade = static_cast<int>(std::lround(std::atof(argv[3]) * fps));
    if (fps <= 0 || fade < 0) return Fail("bad frame rate or fade");

    gc::VideoEncoder encoder;
    std::deque<Picture> held;  // the last `fade` pictures, waiting for the next piece
    int width = 0, height = 0, written = 0;
    std::string err;
    for (int arg = 4; arg < argc; arg += 3) {
        gc::VideoDecoder clip;
        if (!clip.Open(argv[arg], &err)) return Fail(err);
        const double start = std::atof(argv[arg + 1]);
        const int frames = static_cast<int>(std::lround(std::atof(argv[arg + 2]) * fps));
        if (frames <= fade) return Fail(std::string("piece of ") + argv[arg] + " is not longer than the fade");
        if (!encoder.IsOpen()) {
            width = clip.Width();
            height = clip.Height();
            gc::VideoEncoderSettings set;
            set.path = out;
            set.width = width;
            set.height = height;
            set.fps = fps;
            set.compact = true;
            if (!encoder.Open(set, &err)) return Fail(err);
        } else if (clip.Width() != width || clip.Height() != height) {
            return Fail(std::string(argv[arg]) + " is not " + std::to_string(width) + "x" + std::to_string(height));
        }
        const bool joining = !held.empty();
        for (int k = 0; k < frames; ++k) {
            Picture p;
            // A quarter frame in, so rounding never picks the picture before.
            if (!clip.FrameAt(start + (k + 0.25) / fps, p)) return Fail(std::string("cannot decode ") + argv[arg]);
            if (joining && k < fade) {
                p = Blend(held.front(), p, (k + 1.0) / (fade + 1));
                held.pop_front();
            }
            held.push_back(std::move(p));
            if (static_cast<int>(held.size()) > fade) {
                encoder.AddPicture(std::move(held.front()), width, height);
                held.pop_front();
                ++written;
            }
        }
    }
    for (Picture& p : held) {
        encoder.AddPicture(std::move(p), width, height);
        ++written;
    }
    if (!encoder.Close(&err)) return Fail(err);
    std::printf("%s: %d pictures, %.2f s\n", out.c_str(), written, static_cast<double>(written) / fps);
    return 0;
}
