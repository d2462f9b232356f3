#pragma once
// Components: the engine's own (bodies, colliders, renderers, UI) and the game's scripts.
// Each class names itself with `static constexpr const char* kTypeName` and lists its fields in
// `Fields`. Its ComponentType (made once per class by TypeOf<T>) knows which entry points the
// class overrides, so the frame only calls scripts that have something to do.
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/core/Instance.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/FieldVisitor.h"

namespace gc {

class GameObject;
class Transform;
class Component;
class Behaviour;
class Bindings;
class Collider;

struct ComponentType {
    const char* name = "";
    Component* (*create)() = nullptr;
    // Destroys the component and builds a fresh one in its memory (pooled clones).
    void (*renew)(Component*) = nullptr;
    bool isBehaviour = false;
    bool hasFirstFrame = false;
    bool hasFrame = false;
    bool hasLateFrame = false;
    bool hasPhysicsStep = false;
    bool hasAppQuit = false;
    bool hasTriggerStay = false;
    // Named sequences and operations of a script class, built on first use.
    mutable std::unique_ptr<Bindings> bindings;
    mutable bool bindingsBuilt = false;
};

class Component : public Object {
public:
    ~Component() override = default;
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const ComponentType& type() const { return *type_; }
    const char* typeName() const { return type_->name; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Active in the hierarchy and enabled.
    bool isActiveAndEnabled() const;

    virtual void Fields(FieldVisitor&) {}

    // Engine entry points common to every component.
    virtual void OnCreate() {}      // inside the creating call, or on first activation
    virtual void OnActivated() {}   // became active in the hierarchy (after OnCreate)
    virtual void OnDeactivated() {} // stopped being active in the hierarchy
    virtual void OnDestroyed() {}   // once, before the memory goes

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class ObjectWorld;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool activeCalled_ = false;
};

namespace detail {
template <class T>
Component* CreateComponent() {
    return new T();
}
template <class T>
void RenewComponent(Component* c) {
    T* t = static_cast<T*>(c);
    t->~T();
    ::new (static_cast<void*>(t)) T();
}
}  // namespace detail

template <class T>
const ComponentType& TypeOf();

}  // namespace gc
