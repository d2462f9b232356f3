#pragma once
// The engine's scenes: the build list (scene files by build index) with the data module's
// loader and preparer, loads at once, at the end of the frame, asynchronous over a few frames
// and prepared ahead, and which scene is active.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gc {

class Engine;
class ObjectWorld;
class Subsystem;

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
    friend class Scenes;
    float progress_ = 0;
    bool done_ = false;
    int buildIndex_ = 0;
    int framesLeft_ = 0;
};

class Scenes {
public:
    // A scene replaces the objects of `world`. The engine is only handed on: to the loader and
    // the preparer, which build the scene through it, and to the subsystems' unloading hook.
    Scenes(Engine& engine, ObjectWorld& world, const std::vector<Subsystem*>& subsystems)
        : engine_(engine), world_(world), subsystems_(subsystems) {}
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    using Loader = std::function<bool(Engine&, const std::string& scenePath, std::string* error)>;
    // Makes the preparation of an asynchronous load (nullptr: the load is done when it completes).
    using Preparer = std::function<std::unique_ptr<ScenePreparation>(Engine&, const std::string& scenePath)>;
    void SetBuild(std::vector<std::string> scenePaths, Loader loader, Preparer preparer = {});
    // Off: an asynchronous load does all its work in the frame it completes (as a comparison).
    void SetPreparedLoads(bool on) { preparedLoads_ = on; }
    int countInBuild() const { return static_cast<int>(build_.size()); }
    int activeIndex() const { return active_; }
    const std::string& activeName() const { return activeName_; }
    // Loads now (replacing every object of the current scene). Used at start-up.
    bool LoadNow(int buildIndex, std::string* error = nullptr);
    bool LoadFileNow(const std::string& path, std::string* error = nullptr);
    // Replaces the scene at the end of this frame.
    void Load(int buildIndex) { pending_ = buildIndex; }
    // Starts building a scene that a later Load or LoadAsync of the same index will enter, a
    // slice a frame over about a second, so that frame only switches. Nothing of it runs before
    // then; a load of another scene drops it.
    void Prepare(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);

private:
    friend class Engine;
    // The frame's step 11: a requested load, or a slice of the one under way or prepared.
    void ProcessLoad();
    // Lets go of every preparation (the engine's teardown, before its objects go).
    void DropPreparations();
    void Unload();
    bool Enter(const std::string& path, const std::function<bool(std::string*)>& build, std::string* error);

    Engine& engine_;
    ObjectWorld& world_;
    const std::vector<Subsystem*>& subsystems_;
    std::vector<std::string> build_;
    Loader loader_;
    Preparer preparer_;
    int active_ = -1;
    std::string activeName_;
    int pending_ = -1;
    std::shared_ptr<AsyncOperation> asyncOp_;
    std::unique_ptr<ScenePreparation> preparation_;  // of asyncOp_'s scene
    std::unique_ptr<ScenePreparation> spent_;        // switched; dropped over the next frames
    std::unique_ptr<ScenePreparation> ahead_;        // of Prepare's scene
    int aheadIndex_ = -1;
    size_t aheadShare_ = 0;  // its work a frame
    bool preparedLoads_ = true;
};

}  // namespace gc
