#pragma once
// Builds the objects of one scene or template file as template trees: objects, their
// components (fields read through each class's field list), placed templates ("prefab") and
// importers; then, once every object of the file exists, the references between them.
// A refused file leaves nothing behind: Discard() destroys whatever was made.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace gc {

class SceneBuilder {
public:
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxObjects = 100000;

    // `label` names the file in messages ("game.json").
    SceneBuilder(Engine& engine, std::string label);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Builds every object of a JSON array of objects. `assetName` is set when the file is the
    // template or resource of that name, so its references may name it.
    bool Build(const nlohmann::json& objects, const std::string& assetName = "");
    // The same in slices, for a scene made over several frames: one object under `parent`
    // (nullptr: a root), without its children when `withChildren` is false: they follow with
    // this object as their parent, in order; then the references of `count` components at a
    // time. The JSON must outlive the builder. On a refusal (a nullptr object, false) the
    // builder holds nothing.
    struct Built {
        GameObject* object = nullptr;
        std::string path;
        int depth = 0;
    };
    Built AddObject(const nlohmann::json& object, const Built* parent, bool withChildren);
    bool ResolveSome(size_t count);
    size_t unresolved() const { return pending_.size() - resolved_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::string& error() const { return error_; }
    // Hands the trees over: Discard() and the destructor leave them alone afterwards.
    void Release() { roots_.clear(); }
    void Discard();
    // Destroys one of the trees (after they have been instantiated); false once none is left.
    bool DiscardOne();

private:
    struct Pending {
        Component* component;
        const nlohmann::json* fields;
        std::string path;
    };
    bool BuildObject(const nlohmann::json& j, GameObject* parent, const std::string& parentPath, int depth,
                     bool withChildren = true, Built* built = nullptr);
    bool BuildComponents(const nlohmann::json& list, GameObject& object, const std::string& path, bool placed);
    bool ResolveRefs();
    bool ResolveNext(size_t count);
    bool ResolveRef(const nlohmann::json& value, RefField ref, std::string* err);
    bool ResolveAsset(const std::string& kind, const std::string& name, RefField ref, std::string* err);
    bool Fail(const std::string& path, const std::string& message);

    Engine& engine_;
    std::string label_;
    std::vector<GameObject*> roots_;
    std::vector<Pending> pending_;
    size_t resolved_ = 0;  // pending_ before this have their references
    size_t objectCount_ = 0;
    std::string error_;
};

// Picks what a reference field gets from an object: the object itself, or its first component
// the field accepts. nullptr when it has none.
Object* RefTargetOn(GameObject& object, const RefField& ref);

}  // namespace gc
