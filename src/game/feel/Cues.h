#pragma once
// Small listeners that give sound to moments the game has no object for: a purchase in the
// shop (bought or refused) and an element growing past a size (a reward coin popping up, the
// counter throbbing as a coin lands).
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace game {

// On a shop button: after its operation, a lower coin balance means it bought.
class PurchaseCue : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "PurchaseCue";
    gc::Ref<gc::AudioSource> bought;
    gc::Ref<gc::AudioSource> refused;

    void Fields(gc::FieldVisitor& v) override {
        v("bought", bought);
        v("refused", refused);
    }
    void OnCreate() override;
    void OnLateFrame() override;

private:
    int coins_ = 0;  // the balance as the frame's input began
};

// Plays the sound on its object each time the object's scale grows past `threshold`.
class ScaleCue : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "ScaleCue";
    float threshold = 0.1f;

    void Fields(gc::FieldVisitor& v) override { v("threshold", threshold); }
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    bool above_ = false;
};

}  // namespace game
