/*
 * Changes an object's own state and, once the object is live, tells the current engine's world,
 * which updates its tag lists and runs activation callbacks. The setters for tag, activity and
 * enabling return early on an unchanged value, so repeating a call has no effect.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace gc {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    ++tagChanges_;
    if (live_) Engine::Current().world().OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (live_) Engine::Current().world().OnActiveChanged(*this);
}

void GameObject::OnParentChanged() {
    if (live_) Engine::Current().world().OnActiveChanged(*this);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    Component* c = type.create();
    // Owner and type are set before RegisterComponent, which reads both and may run OnCreate at
    // once.
    c->gameObject_ = this;
    c->type_ = &type;
    components_.emplace_back(c);
    if (live_ || isTemplate_) Engine::Current().world().RegisterComponent(*c);
    return c;
}

std::string GameObject::Path() const {
    std::string p = name_;
    // Built from the leaf up: Body, then Cannon/Body, then Vehicle/Cannon/Body.
    for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

Transform* Component::transform() const { return gameObject_ ? &gameObject_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before creation or on an inactive object only the flag changes; the world reads it when the
    // object becomes active.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !created_) return;
    if (e) {
        activeCalled_ = true;
        Engine::Current().Guard(this, "OnActivated", [&] { OnActivated(); });
    } else if (activeCalled_) {
        activeCalled_ = false;
        Engine::Current().Guard(this, "OnDeactivated", [&] { OnDeactivated(); });
    }
}

}  // namespace gc
