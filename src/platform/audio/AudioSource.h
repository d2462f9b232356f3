#pragma once
// A sound on a scene object: it plays when the object becomes active (a one-shot effect is
// "played" by activating its object) and a looping one stops when the object goes inactive.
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

    void Fields(FieldVisitor& v) override {
        v("sound", sound);
        v("volume", volume);
        v("loop", loop);
        v("playOnActivate", playOnActivate);
    }
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override { Stop(); }
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    int voice_ = 0;
};

}  // namespace gc
