#pragma once
// --record-video: which frames of the run become pictures of the clip, and the run's sound.
// The clip runs on the loop's own clock (1/60 s a frame headless, the measured frame time in a
// window), so it plays at the speed the run went; a frame slower than the clip's rate shows
// again in the slots it covered. Sound is mixed from a capture of the run's mixer, the frame's
// time's worth each frame, so it never depends on a sound device.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/video/VideoEncoder.h"

namespace gc {

class VideoRecording {
public:
    struct Setup {
        std::string path;
        int fps = 30;
        int width = 0, height = 0;
        AudioMixer* sound = nullptr;  // nullptr: a silent clip
        bool windowed = false;
    };
    using ReadPicture = std::function<bool(std::vector<uint8_t>& rgba, int& w, int& h)>;

    // A clip of a phone game: at most as many pixels as a 1080x1920 screen, whatever shape
    // (that records in about 550 MB; 2160x3840 took 1.5 GB, 8192x8192 6.8 GB).
    static constexpr long long kMaxPixels = 1080LL * 1920;

    ~VideoRecording();
    // Opens the clip beside its path; whatever is at the path stays until Begin.
    bool Open(const Setup& setup, std::string* err);
    // The run starts: the clip takes its path and grows there frame by frame.
    bool Begin(std::string* err);
    bool active() const { return encoder_.IsOpen(); }
    // True when the frame about to run gives the clip a picture, so it must be drawn.
    bool WantsPicture() const;
    // After a frame of dt seconds: its picture, read only when due, and its sound.
    void AfterFrame(float dt, const ReadPicture& read);
    // Finishes the clip; a recording never closed is removed with the recording.
    bool Close(std::string* err);

private:
    VideoEncoder encoder_;
    AudioMixer capture_;
    AudioMixer* sound_ = nullptr;
    std::string path_;
    int fps_ = 30;
    double clock_ = 0;        // seconds of the run before the coming frame
    long long pictures_ = 0;  // pictures given to the clip so far
    long long samples_ = 0;   // sound frames given so far
    std::vector<float> mix_;
    std::string failure_;  // why the clip stopped before the run's end
};

}  // namespace gc
