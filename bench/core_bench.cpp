// The cost of the frame itself: many scripts with per-frame entry points, many waiting
// sequences, cloning and destroying small templates every frame, and scripts searching a tag
// every frame.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace gc {
namespace {

// The script does one addition a frame, so the time measured is mostly the engine's cost of
// calling it.
class Ticker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Ticker";
    float value = 0;
    void Fields(FieldVisitor& v) override { v("value", value); }
    void OnFrame() override { value += Time::deltaTime(); }
};

class Sleeper : public Behaviour {
public:
    static constexpr const char* kTypeName = "Sleeper";
    // At 60 frames a second a wait of 3 s spans about 180 frames, so a sequence is idle in nearly
    // every frame measured.
    Sequence Sleep() {
        for (;;) co_await Wait(3.0);
    }
};

void FrameWithScripts(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) engine.world().CreateObject("T")->AddComponent<Ticker>();
    // One frame runs before the timed loop, so the work of the scripts' first frame is not
    // measured.
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithScripts)->Arg(10000)->Unit(benchmark::kMillisecond);

void FrameWithWaitingSequences(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = engine.world().CreateObject("S")->AddComponent<Sleeper>();
        s->StartSequence(s->Sleep());
    }
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
}
BENCHMARK(FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMillisecond);

// The clones are destroyed before the frame runs, so each iteration pays for creating them,
// destroying them and whatever the frame does to clear them away.
void CloneAndDestroyPerFrame(benchmark::State& state) {
    Engine engine;
    GameObject* t = engine.world().CreateTemplate("Bullet");
    t->AddComponent<Ticker>();
    GameObject* child = engine.world().CreateTemplate("Core");
    child->transform().SetParent(&t->transform(), false);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            ObjectWorld& world = Engine::Current().world();  // as a script reaches it
            world.Destroy(world.Clone(*t, Vec3{0, 1, 0}));
        }
        engine.Frame(1.0f / 60);
    }
    // An item is one clone and destroy pair, 1000 per iteration with the argument below.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CloneAndDestroyPerFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

class Seeker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Seeker";
    // Adding up the sizes makes use of each search's result.
    size_t seen = 0;
    void OnFrame() override { seen += Engine::Current().world().FindWithTag("Coin").size(); }
};

// `range` scripts each search a tag worn by 200 of 2,000 objects, every frame.
void FindWithTagPerFrame(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 2000; ++i) engine.world().CreateObject("O")->SetTag(i % 10 == 0 ? "Coin" : "Block");
    for (int i = 0; i < state.range(0); ++i) engine.world().CreateObject("S")->AddComponent<Seeker>();
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    // An item is one search, not one object found: 100 scripts make 100 items a frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindWithTagPerFrame)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gc
