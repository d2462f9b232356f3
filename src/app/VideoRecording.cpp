#include "app/VideoRecording.h"

#include <cmath>
#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace gc {

namespace {
// Slack for the float frame time adding up: 1/60 s frames must land on 1/30 s exactly.
constexpr double kSlack = 1e-6;
}  // namespace

// Still open here means the run was refused after the clip was opened: it never ran, so no
// clip of it is kept.
VideoRecording::~VideoRecording() {
    if (!active()) return;
    Close(nullptr);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

bool VideoRecording::Open(const Setup& setup, std::string* err) {
    VideoEncoderSettings set;
    set.path = setup.path;
    // yuv420p halves the colour planes: the clip keeps even sides.
    set.width = setup.width & ~1;
    set.height = setup.height & ~1;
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
        if (read(rgba, w, h)) encoder_.AddPicture(std::move(rgba), w, h);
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
        Log::Write("video: the encoder fell behind; " + std::to_string(dropped) + " pictures repeat the one before");
    return encoder_.Close(err);
}

}  // namespace gc
