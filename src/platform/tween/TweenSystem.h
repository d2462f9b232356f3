#pragma once
// Advances every tween once per frame (step 6 of the frame) by the frame's game time, so tweens
// freeze at time scale 0. Tweens advance in creation order; a tween created during the step
// (say in a completion callback) first advances in the next frame. Construct it after the
// engine and destroy it before: it registers itself as a subsystem and as the service.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/TweenState.h"

namespace gc {

class TweenSystem : public Subsystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The running engine's tween system, or null when it has none.
    static TweenSystem* Find();

    void OnTweens(Engine& engine, float deltaTime) override;
    // Tweens with no target object would otherwise outlive the scripts their callbacks capture.
    void OnSceneUnloading(Engine& engine) override;

    // Takes a new tween and gives it its id.
    uint64_t Add(std::unique_ptr<TweenState> tween);
    // The live tween with that id, or null once it has completed or been killed.
    TweenState* Get(uint64_t id);
    // Ends every tween on that object without callbacks; returns how many.
    int KillTarget(const GameObject& target);
    void Kill(uint64_t id);
    void KillAll();
    // Tweens still running (killed ones excluded).
    size_t ActiveCount() const;

private:
    void Step(TweenState& t, float deltaTime);
    template <class F>
    bool Call(TweenState& t, F&& fn);  // false if the callback threw

    Engine& engine_;
    std::vector<std::unique_ptr<TweenState>> tweens_;  // ascending ids
    uint64_t nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace gc
