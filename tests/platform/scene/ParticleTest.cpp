// Particle bursts: emission on activation, game-time simulation, going idle.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/ParticleBurstSystem.h"

namespace gc {
namespace {

constexpr float kFrame = 1.0f / 60;

// The system is constructed on the engine, so the engine comes first. The tests never step the
// system themselves; engine.Frame does it.
struct ParticleFixture : ::testing::Test {
    Engine engine;
    ParticleBurstSystem system{engine};

    // Settings go on the template before cloning, because with play set the clone has already
    // emitted by the time this returns. Equal minimum and maximum speeds make every particle start
    // at exactly 4, leaving only its direction to vary. The world owns the returned burst.
    ParticleBurst* Burst(bool play = true) {
        GameObject* tmpl = engine.world().CreateTemplate("Sparks");
        auto* b = tmpl->AddComponent<ParticleBurst>();
        b->count = 12;
        b->lifetime = 0.5f;
        b->speedMin = b->speedMax = 4;
        b->gravity = 10;
        b->colorA = Color::Red();
        b->colorB = Color(1, 1, 0, 1);
        b->playOnCreate = play;
        return engine.world().Clone(*tmpl, Vec3{1, 2, 3})->GetComponent<ParticleBurst>();
    }
};

TEST_F(ParticleFixture, EmitsOnCreationFliesFallsAndDies) {
    ParticleBurst* b = Burst();
    ASSERT_EQ(b->particles().size(), 12u);
    for (const Particle& p : b->particles()) {
        EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
        EXPECT_NEAR(p.velocity.Length(), 4, 1e-4f);
        // Colours lie between red (1, 0, 0) and yellow (1, 1, 0), so red stays at 1 and only green
        // varies.
        EXPECT_EQ(p.color.r, 1);
        EXPECT_GE(p.color.g, 0);
        EXPECT_LE(p.color.g, 1);
    }
    Vec3 v0 = b->particles()[0].velocity;
    for (int i = 0; i < 15; ++i) engine.Frame(kFrame);  // 0.25 s
    ASSERT_EQ(b->particles().size(), 12u);
    const Particle& p = b->particles()[0];
    // Gravity takes 10 * 0.25 = 2.5 off the upward speed, while sideways motion keeps its starting
    // velocity.
    EXPECT_NEAR(p.velocity.y, v0.y - 10 * 0.25f, 1e-3f);
    EXPECT_NEAR(p.position.x, 1 + v0.x * 0.25f, 1e-3f);
    // The first 0.25 is the starting size, which Burst() leaves at the component's default, not
    // the time elapsed; the expected size is 0.125.
    EXPECT_NEAR(p.size, 0.25f * 0.5f, 1e-3f);  // half its life: half its size
    EXPECT_EQ(system.active().size(), 1u);
    // That makes 31 frames, about 0.517 s: one more than the 30 that fill the 0.5 s lifetime, so
    // rounding in the summed steps can't keep a particle alive.
    for (int i = 0; i < 16; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(b->particles().empty());
    EXPECT_TRUE(system.active().empty()) << "an idle burst is no longer stepped";
}

TEST_F(ParticleFixture, FrozenTimeHoldsParticlesAndPlayEmitsAgain) {
    ParticleBurst* b = Burst(false);
    EXPECT_TRUE(b->particles().empty());
    b->Play();
    engine.time().timeScale = 0;
    Vec3 before = b->particles()[3].position;
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    EXPECT_EQ(b->particles()[3].position, before);
    engine.time().timeScale = 1;
    b->Play();
    // Playing again adds 12 to the 12 still held instead of replacing them, yet the system lists
    // the burst once.
    EXPECT_EQ(b->particles().size(), 24u);
    EXPECT_EQ(system.active().size(), 1u);
}

TEST_F(ParticleFixture, LoopingReemitsAndDeactivationClears) {
    ParticleBurst* b = Burst();
    b->loop = true;
    for (int i = 0; i < 90; ++i) engine.Frame(kFrame);  // three lifetimes
    // Still 12 after 1.5 s: each round starts as the last one dies, so they don't pile up.
    EXPECT_EQ(b->particles().size(), 12u);
    b->gameObject()->SetActive(false);
    // The particles go at once, without waiting for a frame; the system's list is checked after
    // the next one.
    EXPECT_TRUE(b->particles().empty());
    engine.Frame(kFrame);
    EXPECT_TRUE(system.active().empty());
    b->gameObject()->SetActive(true);  // activation emits again
    EXPECT_EQ(b->particles().size(), 12u);
    // The burst is live when its object is destroyed, so the system must let go of it too.
    engine.world().Destroy(b->gameObject());
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_TRUE(system.active().empty());
}

TEST_F(ParticleFixture, SameRunSameBurst) {
    ParticleBurst* a = Burst();
    // A random stream shared between engines would already have moved on after the first burst,
    // and the two would differ.
    Engine other;
    ParticleBurstSystem otherSystem{other};
    // Same object slot and frame in a fresh engine: the same directions.
    GameObject* t = other.world().CreateTemplate("Sparks");
    auto* tb = t->AddComponent<ParticleBurst>();
    tb->count = 12;
    tb->speedMin = tb->speedMax = 4;
    ParticleBurst* b = other.world().Clone(*t, Vec3{1, 2, 3})->GetComponent<ParticleBurst>();
    // Directions depend on the slot, so the comparison means nothing unless both clones got the
    // same one. Creating one template and then one clone in each engine arranges that.
    ASSERT_EQ(a->GetHandle().slot, b->GetHandle().slot);
    EXPECT_EQ(a->particles()[5].velocity, b->particles()[5].velocity);
}

}  // namespace
}  // namespace gc
