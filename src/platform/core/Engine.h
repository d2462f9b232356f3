#pragma once
// The engine context: the object table, the clock, the generator, the input state, the
// scheduler of sequences, scenes and templates, and the frame in the fixed order below.
//  1 input  2 fixed steps (script physics steps, physics, trigger entries, physics waits)
//  3 first frames  4 frames  5 frame waits, then waits in seconds  6 tweens  7 late frames
//  8 drawing  9 end-of-frame waits  10 destructions due  11 a requested scene load
//  (then subsystems' end-of-frame work, such as committing stored settings)
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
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

struct SequenceRecord {
    Sequence::Handle handle;
    Behaviour* owner = nullptr;
    Handle ownerHandle;
    WaitKind kind = WaitKind::None;
    double until = 0;
    long long registeredFrame = 0;
    long long registeredStep = 0;
    uint64_t order = 0;
    bool dead = false;
    bool running = false;
    bool queued = false;
};

// A scene being made ahead of the frame it comes in: its objects are built as templates in
// slices, so nothing of it runs, and are instantiated all at once when the load completes.
class ScenePreparation {
public:
    virtual ~ScenePreparation() = default;
    // Work left, in the preparation's own units (an estimate; it may grow as files are read).
    virtual size_t remaining() const = 0;
    // Does about `budget` units of work.
    virtual void Step(size_t budget) = 0;
    // Finishes what is left and puts the scene into the (already emptied) active scene.
    virtual bool Switch(std::string* error) = 0;
    // After the switch, once a frame: lets go of a slice of what it made; true when all is gone.
    virtual bool DropSome() { return true; }
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    float progress_ = 0;
    bool done_ = false;
    int buildIndex_ = 0;
    int framesLeft_ = 0;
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

    ObjectTable& objects() { return objects_; }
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

    // --- objects ---
    // A new live object in the active scene (under `parent` if given); active by default.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A template object: outside every scene, never runs; cloned with Clone().
    GameObject* CreateTemplate(std::string name);
    // Cloning copies every listed field; references into the template's tree point into the clone.
    GameObject* Clone(const GameObject& tmpl, Vec3 position, Quat rotation = Quat::Identity());
    GameObject* Clone(const GameObject& tmpl, Transform* parent);
    // Takes effect at the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0);
    // A template's clone destroyed whole, as cloned, keeps its memory for the template's next
    // Clone, which rebuilds every object and component in it fresh (on by default).
    void SetPoolClones(bool on);
    size_t PooledCount(const GameObject* tmpl) const {
        auto it = pools_.find(tmpl);
        return it == pools_.end() ? 0 : it->second.size();
    }
    void Destroy(Component* component);
    // Scene loading: clones template trees into the active scene under their own names, with
    // references between them re-pointed, then runs their creation entry points.
    std::vector<GameObject*> InstantiateScene(const std::vector<const GameObject*>& roots);
    void DestroyTemplate(GameObject* tmpl);
    // Makes an object (which must be a root) outlive scene loads.
    void KeepAcrossLoads(GameObject* object);
    // Every active object with that tag, in creation order. The vector is reused.
    const std::vector<GameObject*>& FindWithTag(std::string_view tag);
    // Handles the tag's list holds, live or dead (tests: the list stays bounded).
    std::size_t TagHandleCount(const std::string& tag) const {
        auto it = tags_.find(tag);
        return it == tags_.end() ? 0 : it->second.objects.size();
    }
    GameObject* FindObject(std::string_view name) const;  // first root-level or nested match
    // Roots of the active scene and of the kept objects, in creation order.
    std::vector<GameObject*> Roots() const;
    // Templates and resources by asset name, loaded through the data module's loader.
    using AssetLoader = std::function<GameObject*(std::string_view name, std::string* error)>;
    void SetTemplateLoader(AssetLoader templates, AssetLoader resources);
    GameObject* LoadTemplate(std::string_view name);
    GameObject* LoadResource(std::string_view name);
    void RegisterTemplate(const std::string& name, GameObject* tmpl) { templatesByName_[name] = tmpl; }
    // Whether that name has been looked up already (found or not), so loading it costs nothing.
    bool TemplateKnown(const std::string& name) const { return templatesByName_.count(name) != 0; }
    bool ResourceKnown(const std::string& name) const { return resourcesByName_.count(name) != 0; }

    // --- scenes ---
    using SceneLoader = std::function<bool(Engine&, const std::string& scenePath, std::string* error)>;
    // Makes the preparation of an asynchronous load (nullptr: the load is done when it completes).
    using ScenePreparer = std::function<std::unique_ptr<ScenePreparation>(Engine&, const std::string& scenePath)>;
    void SetBuild(std::vector<std::string> scenePaths, SceneLoader loader, ScenePreparer preparer = {});
    // Off: an asynchronous load does all its work in the frame it completes (as a comparison).
    void SetPreparedLoads(bool on) { preparedLoads_ = on; }
    int sceneCountInBuild() const { return static_cast<int>(build_.size()); }
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    // Loads now (replacing every object of the current scene). Used at start-up.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    bool LoadSceneFileNow(const std::string& path, std::string* error = nullptr);
    // Replaces the scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Starts building a scene that a later LoadScene or LoadSceneAsync of the same index will
    // enter, a slice a frame over about a second, so that frame only switches. Nothing of it
    // runs before then; a load of another scene drops it.
    void PrepareScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // --- the frame ---
    void Frame(float realDeltaSeconds);
    // Back to the clock of a run that has not begun (time 0, frame 0, time scale 1, no pointer
    // held), so a run started anew over the same scene goes exactly as a fresh one would. The
    // input feed's frame numbers go on counting.
    void RestartClock();
    void AppQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // --- sequences (used by Behaviour and the awaitables) ---
    void StartSequence(Behaviour& owner, Sequence s);
    void StopSequences(Behaviour& owner);
    void Suspend(SequenceRecord* r, WaitKind kind, double seconds);
    size_t RunningSequenceCount() const { return liveSequences_; }

    // Runs `fn` for a component, logging and swallowing whatever it throws.
    template <class F>
    void Guard(Component* c, const char* entry, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportError(c, entry, e.what());
        } catch (...) {
            ReportError(c, entry, "unknown error");
        }
    }
    void ReportError(Component* c, const char* entry, const char* what);
    // Trigger entry from the physics module, to every active script on `self`'s object.
    void DeliverTriggerEntry(GameObject& self, Collider& other);
    // Trigger stay, to the scripts on `self`'s object that take it; the physics module finds
    // stays only while some script in the scene takes them.
    void DeliverTriggerStay(GameObject& self, Collider& other);
    bool HasTriggerStayScripts() const { return !triggerStay_.empty(); }
    void DeliverPointer(GameObject& target, bool press);

    // Internal: object life-cycle hooks used by GameObject.
    void OnActiveChanged(GameObject& obj);
    void OnTagChanged(GameObject& obj, const std::string& oldTag);
    void RegisterComponent(Component& c);

private:
    friend class GameObject;
    template <class V>
    static typename V::reference PerType(V& table, size_t slot) {
        if (slot >= table.size()) table.resize(slot + 1);
        return table[slot];
    }
    void Register(GameObject& obj, int sceneId);
    void CreateCallbacks(GameObject& root);
    void ActivateTree(GameObject& obj);
    void DeactivateTree(GameObject& obj);
    void DestroyNow(GameObject* obj);
    void DestroyTree(GameObject* obj, bool unlink);
    void RunFirstFrames();
    struct ScriptEntry {
        Behaviour* b;
        Handle h;
    };
    // Template object and component slots with their copies; sorted by slot to look up.
    using RemapMap = std::vector<std::pair<uint32_t, Object*>>;
    // `reuse`: a pooled tree of the same shape, rebuilt in place instead of allocated.
    GameObject* CloneTree(const GameObject& tmpl, bool suffix, RemapMap& map,
                          std::vector<std::pair<Component*, Component*>>& comps, GameObject* reuse);
    static bool SameShape(const GameObject& tmpl, const GameObject& clone);
    GameObject* TakeFromPool(const GameObject& tmpl);
    std::vector<GameObject*>* PoolFor(GameObject& root);
    static void DeletePooled(GameObject* root);
    void DropPool(const GameObject* tmpl);
    void DropPools();
    std::vector<GameObject*> Instantiate(const std::vector<const GameObject*>& roots, bool suffix,
                                         Transform* parent, const Vec3* position,
                                         const Quat* rotation, bool pooled = false);
    template <class F>
    void ForEachScript(std::vector<ScriptEntry>& list, bool needFirstFrame, F&& fn);
    void Compact(std::vector<ScriptEntry>& list);
    void ResumeQueue(std::vector<SequenceRecord*>& queue, WaitKind kind);
    void ResumeTimed();
    void Resume(SequenceRecord* r);
    void FreeRecord(SequenceRecord* r);
    void Kill(SequenceRecord* r);
    void SampleInput();
    void UnloadScene();
    bool EnterScene(const std::string& path, const std::function<bool(std::string*)>& build, std::string* error);
    void ProcessDestroys();
    void ProcessSceneLoad();

    ObjectTable objects_;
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

    uint64_t nextSerial_ = 1;
    int sceneCounter_ = 1;
    int currentSceneId_ = 1;
    static constexpr int kKeptScene = -1;
    static constexpr int kTemplateScene = -2;
    std::vector<GameObject*> templateRoots_;
    std::unordered_map<std::string, GameObject*> templatesByName_, resourcesByName_;
    AssetLoader templateLoader_, resourceLoader_;

    struct TagList {
        std::vector<Handle> objects;
        size_t dead = 0;
    };
    std::unordered_map<std::string, TagList> tags_;
    std::vector<GameObject*> tagScratch_;

    std::vector<ScriptEntry> firstFrame_, frame_, lateFrame_, physicsStep_, appQuit_, triggerStay_;
    bool listsDirty_ = false;
    bool building_ = false;
    double fixedAccumulator_ = 0;
    std::vector<GameObject*> allObjects_;

    std::vector<SequenceRecord*> nextFrameQueue_, endOfFrameQueue_, physicsQueue_;
    struct TimedEntry {
        double until;
        uint64_t order;
        SequenceRecord* r;
        bool operator>(const TimedEntry& o) const {
            return until != o.until ? until > o.until : order > o.order;
        }
    };
    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>> timed_;
    std::vector<SequenceRecord*> recordPool_;
    uint64_t sequenceOrder_ = 0;
    size_t liveSequences_ = 0;

    struct PendingDestroy {
        Handle object;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Handle> componentDestroyQueue_;
    // Destroyed clones by template, their components already renewed (SetPoolClones).
    std::unordered_map<const GameObject*, std::vector<GameObject*>> pools_;
    bool poolClones_ = true;

    std::vector<std::string> build_;
    SceneLoader sceneLoader_;
    int activeScene_ = -1;
    std::string activeSceneName_;
    int pendingScene_ = -1;
    std::shared_ptr<AsyncOperation> asyncOp_;
    ScenePreparer preparer_;
    std::unique_ptr<ScenePreparation> preparation_;  // of asyncOp_'s scene
    std::unique_ptr<ScenePreparation> spent_;        // switched; dropped over the next frames
    std::unique_ptr<ScenePreparation> ahead_;        // of PrepareScene's scene
    int aheadIndex_ = -1;
    size_t aheadShare_ = 0;  // its work a frame
    bool preparedLoads_ = true;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace gc
