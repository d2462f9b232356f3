#pragma once
// The sound card end: an SDL audio device at 48 kHz float stereo whose callback pulls from an
// AudioMixer. Opening is optional — headless and muted runs never call Open — and a machine
// without a device only costs one log line; the game keeps running silently.
#include <atomic>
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
    // Silenced: the mixer keeps running (sounds end on time) but nothing is heard.
    void SetSilenced(bool on) { silenced_ = on; }
    bool silenced() const { return silenced_; }
    // Paused: the output stops pulling, so sounds wait where they are.
    void SetPaused(bool on);
    bool paused() const { return paused_; }
    int SampleRate() const { return sampleRate_; }

private:
    static void Callback(void* user, uint8_t* stream, int bytes);
    uint32_t device_ = 0;
    AudioMixer* mixer_ = nullptr;
    std::atomic<bool> silenced_{false};
    bool paused_ = false;
    int sampleRate_ = kSampleRate;
};

}  // namespace gc
