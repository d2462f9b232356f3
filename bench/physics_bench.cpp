// One physics step of a busy lane: 30 bouncing blocks (a solid box with a trigger volume
// each) and N script-moved sensor spheres flying down the lane through them. Fast spheres
// move further than their radius per step, so each one is also swept.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace {

using namespace gc;

constexpr float kDt = 0.02f;
constexpr float kLaneLength = 40;

class EntryCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "EntryCounter";
    long long* count = nullptr;
    void OnTriggerEntry(Collider&) override { ++*count; }
};

// Engine components added at run time start with the object's next activation.
template <class T>
T* AddLive(GameObject* o) {
    T* c = o->AddComponent<T>();
    o->SetActive(false);
    o->SetActive(true);
    return c;
}

struct Lane {
    Engine engine;
    PhysicsWorld world{engine};
    std::vector<Transform*> spheres;
    long long entries = 0;
    float speed;

    Lane(int sphereCount, float sphereSpeed, bool ignoreShotPairs) : speed(sphereSpeed) {
        RandomGenerator rng(42);
        GameObject* ground = engine.world().CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, kLaneLength / 2});
        auto* floor = AddLive<BoxCollider>(ground);
        floor->size = {10, 1, kLaneLength};
        floor->bounciness = 0.9f;
        for (int i = 0; i < 30; ++i) {
            GameObject* block = engine.world().CreateObject("Block");
            block->transform().SetPosition({rng.Range(-4.0f, 4.0f), rng.Range(1.0f, 6.0f), rng.Range(5.0f, 35.0f)});
            AddLive<BoxCollider>(block)->bounciness = 0.9f;
            AddLive<RigidBody>(block)->constraints = RigidbodyConstraints::FreezeRotation;
            GameObject* volume = engine.world().CreateObject("Volume", &block->transform());
            auto* trigger = AddLive<BoxCollider>(volume);
            trigger->isTrigger = true;
            trigger->size = {1.2f, 1.2f, 1.2f};
            volume->AddComponent<EntryCounter>()->count = &entries;
        }
        for (int i = 0; i < sphereCount; ++i) {
            GameObject* s = engine.world().CreateObject("Shot");
            s->SetTag("Shot");
            s->transform().SetPosition({rng.Range(-4.5f, 4.5f), rng.Range(0.2f, 4.0f), rng.Range(0.0f, kLaneLength)});
            auto* c = AddLive<SphereCollider>(s);
            c->radius = 0.15f;
            c->isTrigger = true;
            spheres.push_back(&s->transform());
        }
        if (ignoreShotPairs) world.IgnoreTagPair("Shot", "Shot");
    }

    // What the bullets' scripts do in their physics step: fly on, wrap at the end of the lane.
    void MoveSpheres() {
        for (Transform* t : spheres) {
            Vec3 p = t->localPosition();
            p.z += speed * kDt;
            if (p.z > kLaneLength) p.z -= kLaneLength;
            t->SetLocalPosition(p);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Lane lane(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)), state.range(2) != 0);
    for (int i = 0; i < 50; ++i) {  // settle into a steady state first
        lane.MoveSpheres();
        lane.world.OnFixedStep(lane.engine, kDt);
    }
    lane.entries = 0;
    long long sweeps = 0;
    for (auto _ : state) {
        lane.MoveSpheres();
        lane.world.OnFixedStep(lane.engine, kDt);
        sweeps += lane.world.sweepsLastStep();
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(lane.world.colliderCount());
    state.counters["entries/step"] = static_cast<double>(lane.entries) / steps;
    state.counters["sweeps/step"] = static_cast<double>(sweeps) / steps;
    state.counters["touching"] = static_cast<double>(lane.world.touchingPairs().size());
}

// (spheres, speed in units per second, shots ignore each other): 40 u/s sweeps every sphere,
// 5 u/s none. Without the ignore, every pair of overlapping shots is a trigger pair too.
BENCHMARK(BM_PhysicsStep)
    ->Args({1000, 40, 0})
    ->Args({2000, 40, 0})
    ->Args({5000, 40, 0})
    ->Args({1000, 5, 0})
    ->Args({5000, 5, 0})
    ->Args({1000, 40, 1})
    ->Args({2000, 40, 1})
    ->Args({5000, 40, 1})
    ->Args({5000, 5, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
