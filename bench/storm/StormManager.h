/*
 * Drives the storm's load: each physics step counts a frame, fires a volley when one is due, adds
 * a wave when blocks run low and starts one more waiting sequence. Bullet hits come back through
 * StormBlock::TakeHit, which calls Split here when a block's health runs out. Manager and blocks
 * share the StormCounters service, which must be set before either is created. The StormBlock
 * methods stand below the manager because TakeHit needs its full definition.
 */
#pragma once
// The storm's manager: the shooter, the waves and the timers. It runs in the physics-step
// callback, so that firing and spawning come before the step as in the workload's frame
// order (one frame is one 0.02 s step here).
#include <cmath>

#include "StormBlock.h"
#include "StormBullet.h"
#include "StormCounters.h"
#include "StormRules.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/sequence/Sequence.h"

namespace gc::storm {

class StormManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "StormManager";
    int volley = 5;
    Ref<GameObject> blockTemplate, bulletTemplate;

    void Fields(FieldVisitor& v) override {
        v("volley", volley);
        v("blockTemplate", blockTemplate);
        v("bulletTemplate", bulletTemplate);
    }

    void OnCreate() override {
        // Blocks look this service up in their own OnCreate, so the manager must exist before the
        // first block.
        Engine::Current().SetService<StormManager>(this);
        counters_ = Engine::Current().Service<StormCounters>();
    }

    void OnPhysicsStep() override {
        long long n = ++counters_->frames;
        // Due in two of every five frames: 3, 5, 8, 10 and so on.
        if (VolleyDue(n)) Fire(kShooterAmplitude * std::sin(static_cast<double>(n) * kDt));
        if (Engine::Current().world().FindWithTag("block").size() < static_cast<size_t>(kWaveBelow)) {
            for (int i = 0; i < kWaveSize; ++i) SpawnFresh();
            ++counters_->waves;
        }
        // One timer starts per step and waits 3 s, so about 150 are pending once the run is under
        // way.
        StartSequence(Timer());
    }

    void SpawnFresh() {
        // x falls in [-4, 4) and y in [4, 10). Drawing x before y is part of the repeatable
        // sequence.
        double x = -4.0 + 8.0 * rng_.Unit();
        double y = 4.0 + 6.0 * rng_.Unit();
        SpawnBlock({static_cast<float>(x), static_cast<float>(y), 0}, {}, 0);
    }

    void SpawnBlock(Vec3 at, Vec3 velocity, int generation) {
        GameObject* o = Engine::Current().world().Clone(*blockTemplate, at);
        auto* block = o->GetComponent<StormBlock>();
        block->generation = generation;
        // Health halves with each generation: 40, 20, 10.
        block->health = kHealth0 >> generation;
        block->body->SetVelocity(velocity);
    }

    // A destroyed block of a generation below the last leaves two smaller ones behind.
    void Split(StormBlock& block) {
        if (block.generation >= kMaxGeneration) return;
        Vec3 at = block.transform()->position();
        SpawnBlock(at, {-2, 6, 0}, block.generation + 1);
        SpawnBlock(at, {2, 6, 0}, block.generation + 1);
    }

private:
    void Fire(double shooterX) {
        for (int i = 0; i < volley; ++i) {
            // Five bullets get offsets -0.6, -0.3, 0, 0.3 and 0.6; a single one goes in the
            // middle, which avoids dividing by zero.
            double off = volley > 1 ? -kVolleyHalfWidth + 2.0 * kVolleyHalfWidth * i / (volley - 1) : 0.0;
            Engine::Current().world().Clone(*bulletTemplate, {static_cast<float>(shooterX + off), kShooterY, 0});
        }
        counters_->fired += volley;
    }

    Sequence Timer() {
        ++counters_->timersStarted;
        co_await Wait(kTimerSeconds);
        ++counters_->timersFired;
        // Adds the totals as they stand when the timer fires, so the sum also reflects when hits
        // happened.
        counters_->timerChecksum += counters_->hits + counters_->destroyed;
    }

    XorShift32 rng_;
    StormCounters* counters_ = nullptr;
};

inline void StormBlock::OnCreate() {
    manager_ = Engine::Current().Service<StormManager>();
    counters_ = Engine::Current().Service<StormCounters>();
    damage_ = StoredSettings::GetInt("damage");
}

inline void StormBlock::TakeHit() {
    ++counters_->hits;
    health -= damage_;
    if (health > 0) return;
    // Set before the block is destroyed, so that bullets and surfaces touching it later ignore it.
    dead_ = true;
    ++counters_->destroyed;
    manager_->Split(*this);
    Engine::Current().world().Destroy(gameObject());
}

}  // namespace gc::storm
