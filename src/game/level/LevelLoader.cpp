#include "game/level/LevelLoader.h"

#include <algorithm>

#include "game/state/vocabulary.h"

namespace game {

void LevelLoader::OnFrame() {
    if (started_) return;
    started_ = true;
    StartSequence(seq::kLoadSceneAsync);
}

float LevelLoader::FillFor(float progress) { return std::clamp(progress / kPreparedProgress, 0.0f, 1.0f); }

gc::Sequence LevelLoader::LoadSceneAsync() {
    // The game scene replaces this one when the load completes, which ends this sequence too.
    auto load = gc::Engine::Current().scenes().LoadAsync(scene::kGame);
    while (!load->isDone()) {
        FillBar->SetFillAmount(FillFor(load->progress()));
        co_await gc::NextFrame();
    }
}

}  // namespace game
