/*
 * Each frame checks the stored flag first, then matches the hints' visibility to whether a level
 * is running, and only then watches the player. Steering and firing may come in different frames
 * and in either order. Once both have been seen, the flag is stored and later frames return at
 * once.
 */
#include "game/level/FirstHints.h"

#include "game/player/PlayerManager.h"
#include "game/state/vocabulary.h"
#include "platform/input/Input.h"
#include "platform/store/StoredSettings.h"

namespace game {

void FirstHints::OnFrame() {
    if (done_ || !hints) return;
    if (gc::StoredSettings::GetInt(kSeenKey) != 0) {
        hints->SetActive(false);
        done_ = true;
        return;
    }
    PlayerManager* pm = PlayerManager::instance.Get();
    const bool running = pm && pm->isStart && gc::Time::timeScale() > 0;
    if (hints->activeSelf() != running) hints->SetActive(running);
    if (!running) return;
    const float x = pm->gameObject()->transform().position().x;
    // NAN means no position taken yet, so steering is measured from the first running frame.
    if (std::isnan(startX_)) startX_ = x;
    if (std::fabs(x - startX_) > kSteered) steered_ = true;
    if (gc::Input::GetButton(button::kFire1)) fired_ = true;
    if (finger) {
        if (std::isnan(fingerX_)) fingerX_ = finger->anchoredPosition.x;
        t_ += gc::Time::unscaledDeltaTime();
        finger->anchoredPosition.x = fingerX_ + kSwing * std::sin(t_ * 2.4f);
    }
    if (steered_ && fired_) {
        gc::StoredSettings::SetInt(kSeenKey, 1);
        hints->SetActive(false);
        done_ = true;
    }
}

}  // namespace game
