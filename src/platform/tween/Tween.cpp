/*
 * Builds tweens as pairs of closures and hands them to the TweenSystem, keeping only an id. Each
 * helper supplies a begin closure that captures the start value, where one is needed, and an apply
 * closure that writes the blended value. The fluent setters look the id up again on every call, so
 * a handle never holds a pointer that could go stale.
 */
#include "platform/tween/Tween.h"

#include <memory>

#include "platform/tween/TweenSystem.h"

namespace gc {

// Without a system the closures are dropped and the handle keeps id 0. A null target leaves
// hasTarget false, which ties the tween to the scene instead of an object.
Tween Tween::Start(GameObject* target, float duration, std::function<void()> begin,
                   std::function<void(float, bool)> apply) {
    TweenSystem* sys = TweenSystem::Find();
    if (!sys) return Tween();
    auto s = std::make_unique<TweenState>();
    if (target) {
        s->target = target;
        s->hasTarget = true;
    }
    s->duration = duration;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    return Tween(sys->Add(std::move(s)));
}

// The raw Transform pointer is usable because the tween is targeted at its object, and the system
// checks that object before it calls begin or apply. Retargeting such a tween with Target() would
// remove that protection.
Tween Tween::TransformTween(Transform& t, Vec3 to, float duration, Vec3 (*get)(const Transform&),
                            void (*set)(Transform&, Vec3)) {
    auto from = std::make_shared<Vec3>();  // shared by begin and apply
    Transform* tr = &t;
    // From 1 to 3, k = 0.5 writes 2 and an overshooting k = 1.1 writes 3.2. The final call writes
    // `to` itself, so no rounding remains.
    return Start(
        t.gameObject(), duration, [=] { *from = get(*tr); },
        [=](float k, bool end) { set(*tr, end ? to : *from + (to - *from) * k); });
}

Tween Tween::ScaleTo(Transform& t, float s, float duration) { return ScaleTo(t, Vec3{s, s, s}, duration); }

Tween Tween::ScaleTo(Transform& t, Vec3 scale, float duration) {
    return TransformTween(
        t, scale, duration, [](const Transform& x) { return x.localScale(); },
        [](Transform& x, Vec3 v) { x.SetLocalScale(v); });
}

Tween Tween::MoveLocal(Transform& t, Vec3 local, float duration) {
    return TransformTween(
        t, local, duration, [](const Transform& x) { return x.localPosition(); },
        [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
}

Tween Tween::Move(Transform& t, Vec3 world, float duration) {
    return TransformTween(
        t, world, duration, [](const Transform& x) { return x.position(); },
        [](Transform& x, Vec3 v) { x.SetPosition(v); });
}

// The start is given, so there is no begin step. An empty callback yields an inert handle.
Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    if (!onUpdate) return Tween();
    return Start(nullptr, duration, nullptr,
                 [=, fn = std::move(onUpdate)](float k, bool end) { fn(end ? to : from + (to - from) * k); });
}

Tween Tween::Value(std::function<float()> getter, std::function<void(float)> setter, float to,
                   float duration) {
    if (!getter || !setter) return Tween();
    // Begin fills this and apply reads it later; they are separate closures, so they need a shared
    // cell.
    auto from = std::make_shared<float>();
    return Start(
        nullptr, duration, [=, get = std::move(getter)] { *from = get(); },
        [=, set = std::move(setter)](float k, bool end) { set(end ? to : *from + (to - *from) * k); });
}

Tween Tween::Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                   float duration) {
    if (!getter || !setter) return Tween();
    auto from = std::make_shared<Vec3>();
    return Start(
        nullptr, duration, [=, get = std::move(getter)] { *from = get(); },
        [=, set = std::move(setter)](float k, bool end) { set(end ? to : *from + (to - *from) * k); });
}

int Tween::Kill(GameObject& target) {
    TweenSystem* sys = TweenSystem::Find();
    return sys ? sys->KillTarget(target) : 0;
}

int Tween::Kill(Transform& target) { return Kill(*target.gameObject()); }

// Null for an inert handle, a missing system, or a finished or killed tween; the setters then skip
// their work but still return *this, so chains keep working.
TweenState* Tween::State() const {
    if (id_ == 0) return nullptr;
    TweenSystem* sys = TweenSystem::Find();
    return sys ? sys->Get(id_) : nullptr;
}

Tween& Tween::Ease(Easing e) {
    if (TweenState* s = State()) s->easing = e;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenState* s = State()) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenState* s = State()) s->onComplete = std::move(fn);
    return *this;
}

// Measured from the tween's creation, not from this call. Negative values and NaN become 0.
Tween& Tween::Delay(float seconds) {
    if (TweenState* s = State()) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::Target(GameObject& object) {
    if (TweenState* s = State()) {
        s->target = &object;
        s->hasTarget = true;
    }
    return *this;
}

bool Tween::IsActive() const { return State() != nullptr; }

// Only marks the state, since this may run inside one of the tween's own callbacks; the system
// erases it later.
void Tween::Kill() {
    if (TweenState* s = State()) s->dead = true;
}

}  // namespace gc
