#pragma once
// The engine's object world: the slot table every object and component lives in, creation,
// cloning (with pooled clones) and destruction, tags, templates and resources by name, the
// objects kept across scene loads, and the lists of scripts by the entry points they take,
// which the frame walks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace gc {

class SequenceScheduler;

class ObjectWorld {
public:
    // Delayed destructions are due on `time`; the sequences of scripts deactivated or destroyed
    // are stopped in `scheduler`.
    ObjectWorld(const TimeState& time, SequenceScheduler& scheduler) : time_(time), scheduler_(scheduler) {}
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    ObjectTable& objects() { return objects_; }

    // A new live object in the active scene (under `parent` if given); active by default.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A template object: outside every scene, never runs; cloned with Clone().
    GameObject* CreateTemplate(std::string name);
    // Cloning copies every listed field; references into the template's tree point into the clone.
    GameObject* Clone(const GameObject& tmpl, Vec3 position, Quat rotation = Quat::Identity()) {
        return Instantiate({&tmpl}, true, nullptr, &position, &rotation, true).front();
    }
    GameObject* Clone(const GameObject& tmpl, Transform* parent) {
        return Instantiate({&tmpl}, true, parent, nullptr, nullptr, true).front();
    }
    // Takes effect at the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0) {
        if (!object || object->isTemplate_) return;
        destroyQueue_.push_back({object->GetHandle(), time_.time + std::max(0.0f, delay)});
    }
    void Destroy(Component* component) {
        if (component) componentDestroyQueue_.push_back(component->GetHandle());
    }
    // A template's clone destroyed whole, as cloned, keeps its memory for the template's next
    // Clone, which rebuilds every object and component in it fresh (on by default).
    void SetPoolClones(bool on);
    size_t PooledCount(const GameObject* tmpl) const {
        auto it = pools_.find(tmpl);
        return it == pools_.end() ? 0 : it->second.size();
    }
    // Scene loading: clones template trees into the active scene under their own names, with
    // references between them re-pointed, then runs their creation entry points.
    std::vector<GameObject*> InstantiateScene(const std::vector<const GameObject*>& roots) {
        return Instantiate(roots, false, nullptr, nullptr, nullptr);
    }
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

private:
    // The frame and the scenes drive the world at their fixed points.
    friend class Engine;
    friend class Scenes;
    // Scripts by the entry points their class overrides, in creation order; the frame walks
    // them. Entries of destroyed scripts stay until CompactScripts.
    struct ScriptEntry {
        Behaviour* b;
        Handle h;
    };
    struct ScriptLists {
        std::vector<ScriptEntry> firstFrame, frame, lateFrame, physicsStep, appQuit, triggerStay;
    };
    ScriptLists& scripts() { return scripts_; }
    const ScriptLists& scripts() const { return scripts_; }
    // Drops the entries of destroyed scripts (end of the frame).
    void CompactScripts();
    // The destructions that are due, components first.
    void ProcessDestroys();
    // Every object of the active scene goes at once (not those kept), delayed destructions too.
    void UnloadScene();
    // Objects made from now on belong to a new scene.
    void BeginScene() { currentSceneId_ = ++sceneCounter_; }
    // Everything goes: pools, scene objects, kept objects and templates (the engine's teardown).
    void Clear();

    friend class GameObject;
    // Object life-cycle hooks used by GameObject.
    void OnActiveChanged(GameObject& obj);
    void OnTagChanged(GameObject& obj, const std::string& oldTag);
    void RegisterComponent(Component& c);

    void Register(GameObject& obj, int sceneId);
    void DestroyNow(GameObject* obj);
    void DestroyTree(GameObject* obj, bool unlink);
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

    // First: every Ref's lookup (Objects()) then finds the table at the engine's own address.
    ObjectTable objects_;
    const TimeState& time_;
    SequenceScheduler& scheduler_;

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

    ScriptLists scripts_;
    bool listsDirty_ = false;
    bool building_ = false;
    std::vector<GameObject*> allObjects_;

    struct PendingDestroy {
        Handle object;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Handle> componentDestroyQueue_;
    // Destroyed clones by template, their components already renewed (SetPoolClones).
    std::unordered_map<const GameObject*, std::vector<GameObject*>> pools_;
    bool poolClones_ = true;
};

}  // namespace gc
