/*
 * Steps a slider forward each frame and, when it reads exactly 1 at level 1, swaps loading for
 * inGame.
 */
#include "game/level/LoadingProgres.h"

#include "game/level/UIManager.h"
#include "game/state/stored_progress.h"

namespace game {

void LoadingProgres::OnFrame() {
    slider->SetValue(slider->value() + kStep);
    if (slider->value() == 1.0f && game::StoredInt(key::kLevelCount) == 1) {
        loading->SetActive(false);
        UIManager::instance->inGame->SetActive(true);
    }
}

}  // namespace game
