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

    // Writes `frames` interleaved L/R samples within -1..1. A limiter on the sum keeps busy
    // moments under full scale: below kKnee the mix passes untouched; above it the gain drops
    // at once to what the loudest sample needs, holds, then recovers over about a third of a
    // second. Per sample and in plain float arithmetic, so the output does not depend on how
    // the samples are split into calls and is the same on every platform.
    void Mix(float* stereoOut, int frames);

    static constexpr float kKnee = 0.6f;
    static constexpr int kHoldSamples = 480;            // 10 ms at 48 kHz
    static constexpr float kRelease = 0.99979169f;      // per sample: a 0.1 s time constant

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
    // Limiter state, only touched by Mix: the held peak level (0 while at or below the knee)
    // and the samples left before it starts to fall.
    float envelope_ = 0.f;
    int hold_ = 0;
    AudioMixer* capture_ = nullptr;  // guarded by mutex_
};

}  // namespace gc
