/*
 * Both cues compare a value with the one kept from the previous late frame and play a sound on the
 * change.
 */
#include "game/feel/Cues.h"

#include "game/state/stored_progress.h"
#include "platform/ui/UiButton.h"

namespace game {

void PurchaseCue::OnCreate() {
    coins_ = StoredInt(key::kCoin);
    auto* button = GetComponent<gc::UiButton>();
    if (!button) return;
    button->AddListener([self = gc::Ref<PurchaseCue>(this)] {
        PurchaseCue* cue = self.Get();
        if (!cue) return;
        const int now = StoredInt(key::kCoin);
        // Falling from 50 to 30 plays bought; an unchanged or higher balance plays refused. The
        // purchase must already be stored when this listener runs.
        if (gc::AudioSource* s = (now < cue->coins_ ? cue->bought : cue->refused).Get()) s->Play();
        cue->coins_ = now;
    });
}

void PurchaseCue::OnLateFrame() { coins_ = StoredInt(key::kCoin); }

// An element that starts above the threshold stays silent until it shrinks and grows again.
void ScaleCue::OnFirstFrame() { above_ = transform()->localScale().x > threshold; }

void ScaleCue::OnLateFrame() {
    const bool above = transform()->localScale().x > threshold;
    if (above && !above_)
        if (auto* s = GetComponent<gc::AudioSource>()) s->Play();
    above_ = above;
}

}  // namespace game
