/*
 * Keeps the list of bursts to step and advances them once per tween step. A burst's tracked_ flag
 * mirrors its place in active_, so Track() can reject duplicates without a search; the two must
 * change together.
 */
#include "platform/scene/ParticleBurstSystem.h"

#include <algorithm>

namespace gc {

ParticleBurstSystem::ParticleBurstSystem(Engine& engine) : engine_(engine) {
    engine_.AddSubsystem(this);
    engine_.SetService<ParticleBurstSystem>(this);
}

ParticleBurstSystem::~ParticleBurstSystem() {
    // A burst may outlive this system, and a flag left set would make a later system's Track()
    // ignore it.
    for (auto& r : active_)
        if (ParticleBurst* b = r.Get()) b->tracked_ = false;
    engine_.RemoveSubsystem(this);
    if (engine_.Service<ParticleBurstSystem>() == this) engine_.SetService<ParticleBurstSystem>(nullptr);
}

ParticleBurstSystem* ParticleBurstSystem::Find() {
    return Engine::HasCurrent() ? Engine::Current().Service<ParticleBurstSystem>() : nullptr;
}

void ParticleBurstSystem::Track(ParticleBurst& burst) {
    if (burst.tracked_) return;
    burst.tracked_ = true;
    active_.emplace_back(&burst);
}

void ParticleBurstSystem::OnTweens(Engine&, float dt) {
    if (dt <= 0 || active_.empty()) return;
    // A step may start another burst (a looping one re-emits): walk the ones present now.
    size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleBurst* b = active_[i].Get();
        if (!b) continue;
        if (b->isActiveAndEnabled()) b->Step(dt);
        else b->Clear();
    }
    // Drops destroyed and finished bursts after the walk, so indices stay valid during it.
    // Clearing the flag lets the next Play() join again.
    std::erase_if(active_, [](const Ref<ParticleBurst>& r) {
        ParticleBurst* b = r.Get();
        if (b && b->isPlaying()) return false;
        if (b) b->tracked_ = false;
        return true;
    });
}

}  // namespace gc
