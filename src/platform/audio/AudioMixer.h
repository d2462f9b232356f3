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

// How a voice plays besides its clip, volume and loop.
struct PlayOptions {
    float rate = 1;    // playback speed, which is the pitch: 2 an octave up
    int bus = 0;       // AudioMixer::kEffects or kMusic
    int maxSame = 0;   // > 0: at most this many voices of the same clip; a new one takes the oldest's place
    bool paused = false;
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;
    enum Bus { kEffects = 0, kMusic = 1, kBuses = 2 };

    // Returns a voice id (> 0), or 0 for an empty clip. With every voice busy the oldest one-shot
    // is taken over (a fresh sound matters more than the tail of an old one); loops are kept.
    int Play(AudioClip clip, float volume = 1.f, bool loop = false) { return Play(std::move(clip), volume, loop, PlayOptions{}); }
    int Play(AudioClip clip, float volume, bool loop, const PlayOptions& options);
    void Stop(int id);
    void StopAll();
    bool IsPlaying(int id) const;
    int PlayingCount() const;
    // Voices of this clip now playing.
    int PlayingCount(const AudioClip& clip) const;
    // A paused voice keeps its place and is silent until resumed.
    void SetPaused(int id, bool paused);
    // A voice's volume, and a bus's gain over its voices: changes glide over a few
    // milliseconds, so fades made a frame at a time do not click.
    void SetVolume(int id, float volume);
    void SetBusGain(int bus, float gain);
    float BusGain(int bus) const;
    bool HasCapture() const;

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
    static constexpr float kGlide = 0.004f;             // per sample towards a new volume: ~5 ms

    // A second mixer that is told of every Play, Stop and volume change from now on, so a
    // recording can mix the same sounds on a clock of its own, apart from the sound device.
    // It keeps its own voices (a full one takes over its own oldest). nullptr detaches it.
    void SetCapture(AudioMixer* capture);

private:
    struct Voice {
        AudioClip clip;
        size_t position = 0;
        double fraction = 0;  // between samples, when the rate is not 1
        float volume = 1.f;
        float gain = 1.f;     // volume x bus gain as applied now, gliding towards its target
        float rate = 1.f;
        int bus = 0;
        bool paused = false;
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
    std::array<float, kBuses> busGain_{1.f, 1.f};  // guarded by mutex_
    // Limiter state, only touched by Mix: the held peak level (0 while at or below the knee)
    // and the samples left before it starts to fall.
    float envelope_ = 0.f;
    int hold_ = 0;
    AudioMixer* capture_ = nullptr;  // guarded by mutex_
};

}  // namespace gc
