#pragma once
// Steps the particle bursts that have live particles, in the tween step of the frame (game time:
// they freeze at time scale 0). A burst joins when it emits and leaves when its last particle
// dies, it is deactivated or it is destroyed. Without this service bursts still emit but their
// particles stay where they were born. Construct it after the engine and destroy it before.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/ParticleBurst.h"

namespace gc {

class ParticleBurstSystem : public Subsystem {
public:
    explicit ParticleBurstSystem(Engine& engine);
    ~ParticleBurstSystem() override;
    ParticleBurstSystem(const ParticleBurstSystem&) = delete;
    ParticleBurstSystem& operator=(const ParticleBurstSystem&) = delete;

    static ParticleBurstSystem* Find();

    void OnTweens(Engine& engine, float deltaTime) override;
    void Track(ParticleBurst& burst);
    // Bursts being stepped; the renderer can draw just these.
    const std::vector<Ref<ParticleBurst>>& active() const { return active_; }

private:
    Engine& engine_;
    std::vector<Ref<ParticleBurst>> active_;
};

}  // namespace gc
