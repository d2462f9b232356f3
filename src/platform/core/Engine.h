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

    ObjectWorld& world() { return world_; }
    Scenes& scenes() { return scenes_; }
    SequenceScheduler& scheduler() { return scheduler_; }

    ObjectTable& objects() { return world_.objects(); }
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

    // --- the object world's, scenes' and scheduler's calls, by their old names ---
    GameObject* CreateObject(std::string name, Transform* parent = nullptr) {
        return world_.CreateObject(std::move(name), parent);
    }
    GameObject* CreateTemplate(std::string name) { return world_.CreateTemplate(std::move(name)); }
    GameObject* Clone(const GameObject& tmpl, Vec3 position, Quat rotation = Quat::Identity()) {
        return world_.Clone(tmpl, position, rotation);
    }
    GameObject* Clone(const GameObject& tmpl, Transform* parent) { return world_.Clone(tmpl, parent); }
    void Destroy(GameObject* object, float delay = 0) { world_.Destroy(object, delay); }
    void Destroy(Component* component) { world_.Destroy(component); }
    void SetPoolClones(bool on) { world_.SetPoolClones(on); }
    size_t PooledCount(const GameObject* tmpl) const { return world_.PooledCount(tmpl); }
    std::vector<GameObject*> InstantiateScene(const std::vector<const GameObject*>& roots) {
        return world_.InstantiateScene(roots);
    }
    void DestroyTemplate(GameObject* tmpl) { world_.DestroyTemplate(tmpl); }
    void KeepAcrossLoads(GameObject* object) { world_.KeepAcrossLoads(object); }
    const std::vector<GameObject*>& FindWithTag(std::string_view tag) { return world_.FindWithTag(tag); }
    std::size_t TagHandleCount(const std::string& tag) const { return world_.TagHandleCount(tag); }
    GameObject* FindObject(std::string_view name) const { return world_.FindObject(name); }
    std::vector<GameObject*> Roots() const { return world_.Roots(); }
    using AssetLoader = ObjectWorld::AssetLoader;
    void SetTemplateLoader(AssetLoader templates, AssetLoader resources) {
        world_.SetTemplateLoader(std::move(templates), std::move(resources));
    }
    GameObject* LoadTemplate(std::string_view name) { return world_.LoadTemplate(name); }
    GameObject* LoadResource(std::string_view name) { return world_.LoadResource(name); }
    void RegisterTemplate(const std::string& name, GameObject* tmpl) { world_.RegisterTemplate(name, tmpl); }
    bool TemplateKnown(const std::string& name) const { return world_.TemplateKnown(name); }
    bool ResourceKnown(const std::string& name) const { return world_.ResourceKnown(name); }

    using SceneLoader = Scenes::Loader;
    using ScenePreparer = Scenes::Preparer;
    void SetBuild(std::vector<std::string> scenePaths, SceneLoader loader, ScenePreparer preparer = {}) {
        scenes_.SetBuild(std::move(scenePaths), std::move(loader), std::move(preparer));
    }
    void SetPreparedLoads(bool on) { scenes_.SetPreparedLoads(on); }
    int sceneCountInBuild() const { return scenes_.countInBuild(); }
    int activeSceneIndex() const { return scenes_.activeIndex(); }
    const std::string& activeSceneName() const { return scenes_.activeName(); }
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr) { return scenes_.LoadNow(buildIndex, error); }
    bool LoadSceneFileNow(const std::string& path, std::string* error = nullptr) {
        return scenes_.LoadFileNow(path, error);
    }
    void LoadScene(int buildIndex) { scenes_.Load(buildIndex); }
    void PrepareScene(int buildIndex) { scenes_.Prepare(buildIndex); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) { return scenes_.LoadAsync(buildIndex); }

    void StartSequence(Behaviour& owner, Sequence s) { scheduler_.Start(owner, std::move(s)); }
    void StopSequences(Behaviour& owner) { scheduler_.Stop(owner); }
    size_t RunningSequenceCount() const { return scheduler_.runningCount(); }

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

    // Declared in this order so each is made after, and goes before, what it holds a reference to.
    SequenceScheduler scheduler_{time_};
    ObjectWorld world_{time_, scheduler_};
    Scenes scenes_{*this, world_, subsystems_};

    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace gc
