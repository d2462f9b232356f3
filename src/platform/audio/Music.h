#pragma once
// Music: looping scores (assets/music/<name>.json) rendered by the synth, one track at a time,
// cross-faded when the track changes, ducked under a louder moment, paused with the game. It
// plays on the mixer's music bus, whose gain is the player's music switch. A score is only
// rendered when something listens (a sound device or a recording), and it starts playing on
// the frame its last slice would be made at a slice a frame, wherever it was made.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundParams.h"

namespace gc {

struct Score {
    float bpm = 120;
    float beats = 16;  // the loop's length
    struct Note {
        int instrument = 0;
        float beat = 0, length = 1, velocity = 1;
        int key = 0;  // MIDI note number; 0: the instrument's own frequency (drums)
    };
    std::vector<SoundParams> instruments;
    std::vector<Note> notes;
};

// {"bpm", "beats", "instruments": {name: sound}, "notes": [[name, beat, key, length, velocity]]}
bool ParseScore(const std::string& text, Score& out, std::string* error);
// Reads one score file.
bool LoadScore(const std::string& path, Score& out, std::string* error);

// A score's samples made a slice at a time: each note synthesised and added where it starts,
// its tail wrapped round to the loop's start, so the loop has no seam. A note played again
// later (the same instrument, key, length and velocity) keeps its samples until then, up to
// `keptSamples` in all: the same samples, synthesised once.
class ScoreRender {
public:
    static constexpr size_t kKeptSamples = 1 << 18;  // 1 MB of floats

    ScoreRender(Score score, int sampleRate, size_t keptSamples = kKeptSamples);
    bool Done() const { return next_ >= score_.notes.size(); }
    // Renders notes until about `samples` have been made.
    void Run(int samples);
    std::vector<float> Take() { return std::move(out_); }
    // How many Run(samples) calls make the whole loop (at least one); 0 for a loop too short
    // to hold a sample.
    static int Slices(const Score& score, int sampleRate, int samples);

private:
    Score score_;
    int rate_;
    size_t next_ = 0;
    std::vector<float> out_;
    std::vector<size_t> again_;                              // each note's next repeat (or none)
    std::unordered_map<size_t, std::vector<float>> kept_;  // by the note that will use them
    size_t keptLeft_;
};

// A score rendered where it holds up no frame: on a worker thread on the desktop
// (ScoreAheadDesktop.cpp); in the browser, which runs on one thread, a slice a frame
// (ScoreAheadWeb.cpp). The samples are the same either way.
class ScoreAhead {
public:
    ScoreAhead(Score score, int sampleRate);
    ~ScoreAhead();
    // Once a frame: a slice of `samples` where there is no worker.
    void Step(int samples);
    // The whole loop, waiting for what is left of it.
    std::vector<float> Take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

class MusicPlayer {
public:
    static constexpr float kVolume = 0.32f;         // under the effects
    static constexpr float kFadeSeconds = 1.2f;     // a cross-fade's length
    static constexpr float kDuckLevel = 0.2f;       // under a win or fail sound
    static constexpr float kDuckSeconds = 0.15f, kUnduckSeconds = 0.9f;
    static constexpr int kRenderSamplesPerFrame = 24000;

    MusicPlayer(AudioMixer& mixer, std::string dir) : mixer_(mixer), dir_(std::move(dir)) {}
    ~MusicPlayer() { StopAll(); }

    // The track to play ("" none); a change fades the old one out and the new one in.
    void SetTrack(const std::string& name);
    void SetPaused(bool paused);
    void SetDucked(bool ducked) { ducked_ = ducked; }
    const std::string& track() const { return track_; }
    bool paused() const { return paused_; }
    bool ducked() const { return ducked_; }
    // The playing track's voice (0 while none: not rendered yet, or nothing listens).
    int voice() const;

    // Once a frame: fades, and a slice of rendering when `audible`.
    void Update(float dt, bool audible);
    void StopAll();

private:
    struct Voice {
        std::string name;
        int id = 0;
        float fade = 0;
        bool leaving = false;
    };
    AudioClip ClipOf(const std::string& name, bool audible);

    AudioMixer& mixer_;
    std::string dir_;
    std::string track_;
    bool paused_ = false, ducked_ = false;
    float duck_ = 1;
    std::vector<Voice> voices_;
    std::unordered_map<std::string, AudioClip> clips_;
    std::string rendering_;
    std::unique_ptr<ScoreAhead> render_;
    int slicesLeft_ = 0;
};

}  // namespace gc
