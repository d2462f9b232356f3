/*
 * Emits particles in bursts and moves them until they die. Play() appends to whatever is still
 * alive and then registers with the system, whose Step() calls age, move and remove the particles.
 * A looping burst calls Play() again from inside Step().
 */
#include "platform/scene/ParticleBurst.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/ParticleBurstSystem.h"

namespace gc {

void ParticleBurst::Fields(FieldVisitor& v) {
    v("count", count);
    v("speedMin", speedMin);
    v("speedMax", speedMax);
    v("lifetime", lifetime);
    v("size", size);
    v("colorA", colorA);
    v("colorB", colorB);
    v("gravity", gravity);
    v("playOnCreate", playOnCreate);
    v("loop", loop);
    v("shrink", shrink);
}

void ParticleBurst::OnActivated() {
    if (playOnCreate) Play();
}

void ParticleBurst::Play() {
    if (count <= 0 || lifetime <= 0 || !gameObject()) return;
    // Its own generator, seeded from the object and the frame: bursts look the same on every run
    // without drawing from the game's generator (which would shift gameplay randomness).
    long long frame = Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
    // The burst counter separates two Play() calls in the same frame, which would otherwise share
    // a seed and overlap exactly.
    random_.Seed((static_cast<uint64_t>(GetHandle().slot) << 32) ^ static_cast<uint64_t>(frame) ^
                 (++bursts_ * 0x9E3779B97F4A7C15ull));
    Vec3 origin = transform()->position();
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vec3 dir = random_.InsideUnitSphere().Normalized();
        // A zero direction would leave the particle standing at the origin, so it goes up instead.
        if (dir == Vec3::Zero()) dir = Vec3::Up();
        Particle p;
        p.position = origin;
        p.velocity = dir * random_.Range(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
        p.size = p.startSize = size;
        float t = random_.Value();
        p.color = Color(LerpF(colorA.r, colorB.r, t), LerpF(colorA.g, colorB.g, t), LerpF(colorA.b, colorB.b, t),
                        LerpF(colorA.a, colorB.a, t));
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
    if (ParticleBurstSystem* sys = ParticleBurstSystem::Find()) sys->Track(*this);
}

void ParticleBurst::Step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        // Play() refuses a lifetime of 0 or less, so the division holds. At age 0.2 of 0.8 the
        // size is 0.75 of startSize.
        if (shrink) p.size = p.startSize * std::max(0.0f, 1 - p.age / p.lifetime);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // This comes after the erase because Play() adds to the same vector. A burst the system is
    // stepping is still tracked, so Track() returns at once.
    if (particles_.empty() && loop && isActiveAndEnabled()) Play();
}

}  // namespace gc
