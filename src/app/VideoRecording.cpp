#include "app/VideoRecording.h"

#include <cmath>
#include <new>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace gc {

namespace {
// Slack for the float frame time adding up: 1/60 s frames must land on 1/30 s exactly.
constexpr double kSlack = 1e-6;
}  // namespace

// Still open here means the run was refused after the clip was opened: it never ran, so its
// clip goes, and only that (what stood at the path stays).
VideoRecording::~VideoRecording() {
    if (sound_) sound_->SetCapture(nullptr);
    encoder_.Discard();
}

bool VideoRecording::Open(const Setup& setup, std::string* err) {
    int width = setup.width, height = setup.height;
    if (setup.windowed && static_cast<long long>(width) * height > kMaxPixels) {
        // A big screen's window: the clip is its picture scaled down to fit.
        const double k = std::sqrt(static_cast<double>(kMaxPixels) / (static_cast<double>(width) * height));
        width = static_cast<int>(width * k);
        height = static_cast<int>(height * k);
    }
    if (static_cast<long long>(width) * height > kMaxPixels) {
        if (err)
            *err = "--record-video: the picture would be " + std::to_string(setup.width) + "x" +
                   std::to_string(setup.height) + "; a clip has at most 1080x1920 pixels (smaller --width/--height)";
        return false;
    }
    VideoEncoderSettings set;
    set.path = setup.path;
    // yuv420p halves the colour planes: the clip keeps even sides.
    set.width = width & ~1;
    set.height = height & ~1;
    set.fps = setup.fps;
    set.soundRate = setup.sound ? AudioDevice::kSampleRate : 0;
    set.dropWhenBehind = setup.windowed;
    if (!encoder_.Open(set, err)) return false;
    path_ = setup.path;
    fps_ = setup.fps;
    sound_ = setup.sound;
    if (sound_) sound_->SetCapture(&capture_);
    return true;
}

bool VideoRecording::Begin(std::string* err) { return encoder_.Publish(err); }

bool VideoRecording::WantsPicture() const {
    return active() && static_cast<double>(pictures_) / fps_ <= clock_ + kSlack;
}

void VideoRecording::AfterFrame(float dt, const ReadPicture& read) {
    if (!active()) return;
    long long due = 0;
    while (static_cast<double>(pictures_ + due) / fps_ <= clock_ + kSlack) ++due;
    if (due > 0) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        bool got = false;
        try {
            got = read(rgba, w, h);
        } catch (const std::bad_alloc&) {
            // The clip ends here, whole; the run plays on and ends with the error.
            failure_ = "video: out of memory for picture " + std::to_string(pictures_ + 1) + " of " + path_ +
                       "; the clip stops before it";
            Log::Warn(failure_);
            std::string ignored;
            Close(&ignored);
            return;
        }
        if (got) encoder_.AddPicture(std::move(rgba), w, h);
        else encoder_.RepeatPicture();
        for (long long i = 1; i < due; ++i) encoder_.RepeatPicture();
        pictures_ += due;
    }
    clock_ += dt;
    if (sound_) {
        const long long total = std::llround(clock_ * AudioDevice::kSampleRate);
        const int frames = static_cast<int>(total - samples_);
        if (frames > 0) {
            mix_.resize(static_cast<size_t>(frames) * 2);
            capture_.Mix(mix_.data(), frames);
            encoder_.AddSound(mix_.data(), frames);
            samples_ = total;
        }
    }
}

bool VideoRecording::Close(std::string* err) {
    if (sound_) sound_->SetCapture(nullptr);
    sound_ = nullptr;
    // Said once at the end: a window's recording shows a dropped picture's slot with the one before.
    if (int dropped = encoder_.droppedPictures())
        Log::Warn("video: the encoder fell behind; " + std::to_string(dropped) + " pictures repeat the one before");
    const bool closed = encoder_.Close(err);
    if (!failure_.empty()) {
        if (err) *err = failure_;
        return false;
    }
    return closed;
}

}  // namespace gc
