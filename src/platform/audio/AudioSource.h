#pragma once
// A sound on a scene object: it plays when the object becomes active (a one-shot effect is
// "played" by activating its object) and a looping one stops when the object goes inactive.
// A sound heard often (a coin, a hit) keeps to a few voices and varies its pitch a little, so
// forty at once are a shimmer rather than a wall.
#include <string>

#include "platform/core/Component.h"

namespace gc {

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    std::string sound;  // asset name under assets/sounds
    float volume = 1;
    bool loop = false;
    bool playOnActivate = true;
    float pitch = 0;        // semitones
    float pitchJitter = 0;  // each play is up to this many semitones higher or lower
    int maxVoices = 0;      // > 0: voices of this sound at once; the newest take the oldest's place

    void Fields(FieldVisitor& v) override {
        v("sound", sound);
        v("volume", volume);
        v("loop", loop);
        v("playOnActivate", playOnActivate);
        v("pitch", pitch);
        v("pitchJitter", pitchJitter);
        v("maxVoices", maxVoices);
    }
    void OnActivated() override;
    void OnDeactivated() override;
    // A one-shot lives out its length, as a sound would (a button's tap as its panel goes).
    void OnDestroyed() override {
        if (loop) Stop();
    }
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    int voice_ = 0;
};

}  // namespace gc
