#include "game/level/IntroSkip.h"

namespace game {

void IntroSkip::OnFrame() {
    if (skipped_ || !(gc::Input::GetMouseButtonDown(0) || gc::Input::anyKeyDown())) return;
    gc::GameObject* loading = loader.Get();
    if (!loading || loading->activeSelf()) return;  // nothing to skip to, or loading already
    skipped_ = true;
    // Destroying the intro ends its sequences and its fade tween, so the scene is loaded once,
    // by the loader.
    if (gc::GameObject* clip = intro.Get()) gc::Engine::Current().world().Destroy(clip);
    loading->SetActive(true);
}

}  // namespace game
