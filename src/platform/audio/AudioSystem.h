#pragma once
// The sound service: synthesised clips cached by asset name, the mixer, and (when a device is
// open) the output. Headless or muted, clips still "play" into a mixer nobody listens to, so a
// game behaves the same with or without sound.
#include <string>
#include <string_view>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Music.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"

namespace gc {

// Clips are synthesised ahead, a slice of samples at the end of each frame (well under a
// millisecond; a whole clip can take several), so the frame that first plays a sound does not
// pay for it. A clip asked for before it is warm is finished (or made) on the spot.
class AudioSystem : public Subsystem {
public:
    // Registers itself as the engine's AudioSystem service.
    AudioSystem(Engine& engine, std::string soundDir);
    ~AudioSystem();
    bool OpenDevice() { return device_.Open(mixer_); }
    AudioMixer& mixer() { return mixer_; }
    // The app's own mute, apart from the listener's volume that the game sets.
    void SetOutputSilenced(bool on) { device_.SetSilenced(on); }
    bool outputSilenced() const { return device_.silenced(); }
    // While the app is away (unfocused, minimised) no sound advances.
    void SetOutputPaused(bool on) { device_.SetPaused(on); }
    bool outputPaused() const { return device_.paused(); }
    // The clip of assets/sounds/<name>.json; an empty clip (and one log line) if it is missing.
    AudioClip Clip(std::string_view name);
    static constexpr int kWarmSamplesPerFrame = 2048;
    // Synthesises up to `samples` more of the folder's clips that are not cached yet; false when
    // none is left.
    bool WarmNext(int samples = kWarmSamplesPerFrame);
    void OnFrameEnd(Engine&) override;
    // -1..1, from a generator of the sound's own.
    float NextJitter();
    // How many times each sound has been played by a source, and the frame of its first play:
    // what a test or a dump asks.
    struct Plays {
        int count = 0;
        long long firstFrame = 0;
    };
    const std::map<std::string, Plays>& plays() const { return plays_; }
    MusicPlayer& music() { return music_; }

private:
    friend class AudioSource;
    std::map<std::string, Plays> plays_;
    uint32_t jitter_ = 0x2545F491u;
    Engine& engine_;
    std::string soundDir_;
    AudioMixer mixer_;
    AudioDevice device_;
    std::unordered_map<std::string, AudioClip> clips_;
    std::vector<std::string> toWarm_;  // the folder's sound names, last first
    bool listed_ = false;
    std::string warming_;                 // the clip being made a slice at a time
    std::unique_ptr<SynthStream> stream_;
    MusicPlayer music_;  // after the mixer, which it uses until it goes
};

// The listener's global volume, 0..1, over every sound.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float v);
};

}  // namespace gc
