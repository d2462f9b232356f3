#pragma once
// Sums playing clips into a stereo buffer. The game thread calls Play/Stop; the audio callback
// calls Mix. One mutex guards the voices; Mix never allocates or frees, since finished voices
// keep their clip until the game thread reuses or stops the slot.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace gc {

using AudioClip = std::shared_ptr<const std::vector<float>>;  // mono samples at the device rate

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;

    // Returns a voice id (> 0), or 0 for an empty clip. With every voice busy the oldest one
    // is taken over: a fresh sound matters more than the tail of an old one.
    int Play(AudioClip clip, float volume = 1.f, bool loop = false);
    void Stop(int id);
    void StopAll();
    bool IsPlaying(int id) const;
    int PlayingCount() const;

    // Listener volume 0..1 over everything, including voices already playing.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return master_.load(std::memory_order_relaxed); }

    // Writes `frames` interleaved L/R samples, clamped to -1..1.
    void Mix(float* stereoOut, int frames);

    // A second mixer that is told of every Play, Stop and volume change from now on, so a
    // recording can mix the same sounds on a clock of its own, apart from the sound device.
    // It keeps its own voices (a full one takes over its own oldest). nullptr detaches it.
    void SetCapture(AudioMixer* capture);

private:
    struct Voice {
        AudioClip clip;
        size_t position = 0;
        float volume = 1.f;
        bool loop = false;
        bool playing = false;
        int id = 0;
        int captureId = 0;
        unsigned startOrder = 0;
    };

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    int nextId_ = 1;
    unsigned startCounter_ = 0;
    std::atomic<float> master_{1.f};
    AudioMixer* capture_ = nullptr;  // guarded by mutex_
};

}  // namespace gc
