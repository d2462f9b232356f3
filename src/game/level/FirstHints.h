#pragma once
// A first-time player's hints while the first levels run: a finger sliding side to side ("drag to
// steer") and the rule that loses ("don't let a block reach you"). They go once the player has
// both steered and fired, and from then on never show again, on any level or later run: the
// app-wide key app.hintsSeen (docs/STORE.md) remembers it.
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace game {

class FirstHints : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "FirstHints";
    static constexpr const char* kSeenKey = "app.hintsSeen";  // int 1 once the hints were followed
    static constexpr float kSteered = 0.8f;  // lane units the vehicle has moved that count as steering
    static constexpr float kSwing = 200;     // canvas units the finger slides either way

    gc::Ref<gc::GameObject> hints;  // shown while the hints are due and a level runs
    gc::Ref<gc::UiRect> finger;     // slides side to side

    void Fields(gc::FieldVisitor& v) override {
        v("hints", hints);
        v("finger", finger);
    }
    void OnFrame() override;

private:
    bool done_ = false, steered_ = false, fired_ = false;
    float startX_ = NAN, t_ = 0, fingerX_ = NAN;
};

}  // namespace game
