#pragma once
// The engine: the frame, the clock, the generator, the input state, subsystems and services,
// what a run keeps per engine, the error guard, and three parts of its own: the object world
// (world()), the scenes (scenes()) and the scheduler of sequences (scheduler()). The frame:
//  1 input  2 fixed steps (script physics steps, physics, trigger entries, physics waits)
//  3 first frames  4 frames  5 frame waits, then waits in seconds  6 tweens  7 late frames
//  8 drawing  9 end-of-frame waits  10 destructions due  11 a requested scene load
//  (then subsystems' end-of-frame work, such as committing stored settings)
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/ObjectWorld.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace gc {

class Engine;

// A module that takes part in the frame (physics, tweens, UI input, drawing, the store...).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnInput(Engine&) {}                // after the input state is sampled
    virtual void OnFixedStep(Engine&, float) {}     // the physics step and its trigger entries
    virtual void OnTweens(Engine&, float) {}        // step 6
    virtual void OnDraw(Engine&) {}                 // step 8
    virtual void OnFrameEnd(Engine&) {}             // after destructions and scene loads
    virtual void OnSceneUnloading(Engine&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // The engine handles resolve in: the newest live one unless a Scope names another.
    static Engine& Current();
    static bool HasCurrent();
    // Makes an engine current while it lives (two engines in one process, such as in tests).
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* previous_;
    };

    // Its parts: the objects (creation, cloning, destruction, tags, templates and resources),
    // the scenes (the build list and the loads) and the scheduler of sequences.
    ObjectWorld& world() { return world_; }
    const ObjectWorld& world() const { return world_; }
    Scenes& scenes() { return scenes_; }
    const Scenes& scenes() const { return scenes_; }
    SequenceScheduler& scheduler() { return scheduler_; }
    const SequenceScheduler& scheduler() const { return scheduler_; }

    TimeState& time() { return time_; }
    RandomGenerator& random() { return random_; }
    InputState& input() { return input_; }
    void SetInputFeed(InputFeed* feed) { feed_ = feed; }

    // Subsystems take part in the frame in the order added; services are found by type.
    void AddSubsystem(Subsystem* s) { subsystems_.push_back(s); }
    void RemoveSubsystem(Subsystem* s);
    template <class T>
    void SetService(T* s) {
        PerType(services_, detail::TypeSlot<T>()) = s;
    }
    template <class T>
    T* Service() const {
        const size_t slot = detail::TypeSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }
    // State a module keeps in the engine rather than in the process (an in-memory stand-in
    // store, the component registry...): made on first use, gone with the engine.
    template <class T>
    T& Own() {
        std::shared_ptr<void>& p = PerType(owned_, detail::TypeSlot<T>());
        if (!p) p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }
    // The scripts' shared instances (Instance<T>), by type slot.
    Handle& SharedInstance(size_t slot) { return PerType(instances_, slot); }

    // --- the frame ---
    void Frame(float realDeltaSeconds);
    // Back to the clock of a run that has not begun (time 0, frame 0, time scale 1, no pointer
    // held), so a run started anew over the same scene goes exactly as a fresh one would. The
    // input feed's frame numbers go on counting.
    void RestartClock();
    void AppQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Runs `fn` for a component, logging and swallowing whatever it throws (Guard.h).
    template <class F>
    void Guard(Component* c, const char* entry, F&& fn) {
        Guarded(c, entry, std::forward<F>(fn));
    }
    // Trigger entry from the physics module, to every active script on `self`'s object.
    void DeliverTriggerEntry(GameObject& self, Collider& other);
    // Trigger stay, to the scripts on `self`'s object that take it; the physics module finds
    // stays only while some script in the scene takes them.
    void DeliverTriggerStay(GameObject& self, Collider& other);
    bool HasTriggerStayScripts() const { return !world_.scripts().triggerStay.empty(); }
    void DeliverPointer(GameObject& target, bool press);

private:
    template <class V>
    static typename V::reference PerType(V& table, size_t slot) {
        if (slot >= table.size()) table.resize(slot + 1);
        return table[slot];
    }
    using ScriptEntry = ObjectWorld::ScriptEntry;
    void RunFirstFrames();
    template <class F>
    void ForEachScript(std::vector<ScriptEntry>& list, bool needFirstFrame, F&& fn);
    void SampleInput();

    // The world first (see ObjectWorld's table); it only keeps references to the clock and the
    // scheduler until the frame runs, and the teardown empties it before either goes.
    ObjectWorld world_{time_, scheduler_};
    TimeState time_;
    RandomGenerator random_;
    InputState input_;
    InputFeed* feed_ = nullptr;
    long long inputFrames_ = 0;  // frames sampled since the engine was made
    bool prevHeld_ = false;
    std::vector<Subsystem*> subsystems_;
    std::vector<void*> services_;         // by type slot
    std::vector<Handle> instances_;       // by type slot
    std::vector<std::shared_ptr<void>> owned_;  // by type slot; freed after the objects

    SequenceScheduler scheduler_{time_};
    Scenes scenes_{*this, world_, subsystems_};

    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace gc
