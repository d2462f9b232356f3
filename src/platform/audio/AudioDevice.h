#pragma once
// The sound card end: an SDL audio device at 48 kHz float stereo whose callback pulls from an
// AudioMixer. Opening is optional — headless and muted runs never call Open — and a machine
// without a device only costs one log line; the game keeps running silently.
#include <cstdint>

namespace gc {

class AudioMixer;

class AudioDevice {
public:
    static constexpr int kSampleRate = 48000;

    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { Close(); }

    // The mixer must outlive the open device.
    bool Open(AudioMixer& mixer);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    int SampleRate() const { return sampleRate_; }

private:
    uint32_t device_ = 0;
    int sampleRate_ = kSampleRate;
};

}  // namespace gc
