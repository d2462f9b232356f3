/*
 * Owns the running tweens and advances them in order of id. A tween ends by being marked dead, and
 * the entries are erased only outside the stepping loop, so callbacks can add or kill tweens while
 * it runs. Step counts the delay, reads the start value, applies the eased value and then calls
 * back, with each callback going through Call.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace gc {

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    engine_.AddSubsystem(this);
    engine_.SetService<TweenSystem>(this);
}

TweenSystem::~TweenSystem() {
    engine_.RemoveSubsystem(this);
    // Clears the service only if it is still this system, so a replacement registered later stays
    // in place.
    if (engine_.Service<TweenSystem>() == this) engine_.SetService<TweenSystem>(nullptr);
}

TweenSystem* TweenSystem::Find() {
    return Engine::HasCurrent() ? Engine::Current().Service<TweenSystem>() : nullptr;
}

// Ids start at 1, which leaves 0 for inert handles. Appending rising ids keeps the vector sorted,
// as the binary search in Get requires.
uint64_t TweenSystem::Add(std::unique_ptr<TweenState> tween) {
    tween->id = nextId_++;
    uint64_t id = tween->id;
    tweens_.push_back(std::move(tween));
    return id;
}

TweenState* TweenSystem::Get(uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<TweenState>& t, uint64_t v) { return t->id < v; });
    if (it == tweens_.end() || (*it)->id != id || (*it)->dead) return nullptr;
    return it->get();
}

int TweenSystem::KillTarget(const GameObject& target) {
    int n = 0;
    for (auto& t : tweens_) {
        if (!t->dead && t->hasTarget && t->target.Get() == &target) {
            t->dead = true;
            ++n;
        }
    }
    return n;
}

void TweenSystem::Kill(uint64_t id) {
    if (TweenState* t = Get(id)) t->dead = true;
}

void TweenSystem::KillAll() {
    for (auto& t : tweens_) t->dead = true;
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

// An exception from a callback is logged and ends that tween alone; the others still advance.
template <class F>
bool TweenSystem::Call(TweenState& t, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        std::string where = t.hasTarget && t.target ? t.target->Path() : std::string("value tween");
        Log::Error("error: tween on " + where + ": " + e.what());
    } catch (...) {
        Log::Error("error: tween: unknown error");
    }
    t.dead = true;
    return false;
}

void TweenSystem::Step(TweenState& t, float dt) {
    // hasTarget tells a tween that never had an object from one whose object is gone, as the
    // reference is empty in both cases.
    auto alive = [&] { return !t.hasTarget || (t.target && !t.target->isDestroyed()); };
    if (!alive()) {
        t.dead = true;
        return;
    }
    t.elapsed += dt;
    if (t.elapsed < t.delay) return;
    if (!t.started) {
        t.started = true;
        if (t.begin && !Call(t, t.begin)) return;
    }
    // Time past the delay counts towards the motion: with delay 0.5, duration 1 and elapsed 0.75,
    // the progress is 0.25. A duration of zero or less ends on the first step after the delay.
    float local = t.elapsed - t.delay;
    bool end = t.duration <= 0 || local >= t.duration;
    float k = end ? 1.0f : easing::Apply(t.easing, local / t.duration);
    if (t.apply && !Call(t, [&] { t.apply(k, end); })) return;
    // A callback may destroy the target or kill this tween: check before each further call.
    if (t.onUpdate && alive() && !t.dead && !Call(t, t.onUpdate)) return;
    if (!end || t.dead) return;
    t.dead = true;  // before the callback, which may start or kill tweens
    if (t.onComplete && alive()) Call(t, t.onComplete);
}

void TweenSystem::OnTweens(Engine&, float deltaTime) {
    if (deltaTime <= 0 || tweens_.empty()) return;
    stepping_ = true;
    // Callbacks may add tweens (they wait for the next frame) or kill some (marked dead).
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // An Add from a callback may reallocate the vector, but the states live on the heap, so
        // this pointer stays good.
        TweenState* t = tweens_[i].get();
        if (!t->dead) Step(*t, deltaTime);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

void TweenSystem::OnSceneUnloading(Engine&) {
    for (auto& t : tweens_)
        if (!t->hasTarget) t->dead = true;
    // During a step, erasing would shift the indices and could free the tween whose callback is
    // running, so OnTweens removes the dead ones afterwards.
    if (!stepping_) std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

}  // namespace gc
