#pragma once
// A one-shot burst of particles (a block breaking, a coin sparkle). Activating the object (its
// creation included) emits `count` particles from its world position when playOnCreate is set;
// Play() emits another burst. Each flies off in a random direction at a speed in
// [speedMin, speedMax], falls with `gravity` (world units/s² along -y), takes a colour between
// colorA and colorB, shrinks to nothing over its life when `shrink` is set, and dies at
// `lifetime` game seconds. Particles live in world space: moving the emitter does not drag them.
// The ParticleBurstSystem steps bursts only while they have live particles (a looping burst
// emits again when its last particle dies), so an idle burst costs nothing. Deactivating the
// object clears its particles.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/scene/Particle.h"

namespace gc {

class ParticleBurst : public Component {
public:
    static constexpr const char* kTypeName = "ParticleBurst";

    int count = 24;
    float speedMin = 2;
    float speedMax = 6;
    float lifetime = 0.8f;
    float size = 0.25f;
    Color colorA = Color::White();
    Color colorB = Color::White();
    float gravity = 0;
    bool playOnCreate = true;
    bool loop = false;
    bool shrink = true;

    void Fields(FieldVisitor& v) override;
    void OnActivated() override;
    void OnDeactivated() override { Clear(); }

    void Play();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    // The live particles, for drawing.
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances every particle by dt game seconds and drops the dead; the system calls it.
    void Step(float dt);

private:
    friend class ParticleBurstSystem;
    std::vector<Particle> particles_;
    RandomGenerator random_;
    uint64_t bursts_ = 0;
    bool tracked_ = false;
};

}  // namespace gc
