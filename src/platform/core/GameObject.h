#pragma once
// A scene object: a name, a tag, its own active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace gc {

class Scene;

class GameObject : public Object {
public:
    static constexpr const char* kTypeName = "GameObject";
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Counts the changes of the tag, so a cache of what the tag means can be checked cheaply.
    uint64_t tagChanges() const { return tagChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T* AddComponent();
    Component* AddComponent(const ComponentType& type);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isTemplate() const { return isTemplate_; }
    bool isDestroyed() const { return destroyed_; }
    uint64_t serial() const { return serial_; }
    int sceneId() const { return sceneId_; }
    // Path from the root ("Vehicle/Cannon/Body").
    std::string Path() const;

    // Called by Transform when the parent changes: active-in-hierarchy may change.
    void OnParentChanged();

private:
    friend class Engine;
    friend class ObjectWorld;
    void RefreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the live world
    bool isTemplate_ = false;
    bool live_ = false;               // registered with the engine and running
    bool destroyed_ = false;
    int sceneId_ = 0;
    uint64_t serial_ = 0;
    uint64_t tagChanges_ = 0;
    const GameObject* clonedFrom_ = nullptr;  // the template of a clone root, for its pool
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (Transform* c : transform_.children())
        if (auto* p = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (Transform* c : transform_.children())
        c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace gc
