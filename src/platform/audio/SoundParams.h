#pragma once
// A sound described by a handful of numbers: the game ships these as small JSON files
// and synthesizes the samples at load time, so there are no audio files to manage.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gc {

struct SoundParams {
    std::string waveform = "sine";  // sine|square|saw|triangle|noise
    float frequency = 440;          // Hz at the start
    float frequencyEnd = -1;        // sweep target in Hz, -1 = no sweep
    float duration = 0.2f;          // seconds, release included
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;  // level 0..1 held after the decay
    float release = 0.1f;
    float volume = 0.8f;
    float noise = 0;        // 0..1 white noise mixed into the tone
    float vibrato = 0;      // depth in semitones
    float vibratoRate = 0;  // Hz
    std::vector<float> notes;  // optional arpeggio: semitone offsets played in turn over the duration
    bool loop = false;
};

// Reads an object of the keys above; unknown keys, wrong types and out-of-range values are
// refused with an error naming the key, and `out` is left untouched.
bool ParseSoundParams(const nlohmann::json& j, SoundParams& out, std::string* error);

// Reads one sound file (a JSON SoundParams object).
bool LoadSound(const std::string& path, SoundParams& out, std::string* error);

}  // namespace gc
