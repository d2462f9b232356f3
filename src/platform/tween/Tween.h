#pragma once
// Tweens: a property eased from its current value to a target over game seconds.
//
//   Tween::ScaleTo(card->transform(), 1.2f, 0.25f).Ease(Easing::BackOut).OnComplete([=] { ... });
//   Tween::Value(0, 1, 0.5f, [this](float v) { fill->SetFillAmount(v); }).Target(*gameObject());
//
// A Tween is a small handle (an id): copy it freely; once the tween has completed or been killed
// every call on it does nothing. Start values are read when the tween starts (after its delay),
// and each tween first advances in the frame's tween step. Without the easing named, a tween uses
// easing::kDefault (QuadOut). Tweens on a transform belong to its object: when the object is
// destroyed the tween stops without calling back. A Value tween belongs to no object unless
// given one with Target(); give it the object whose script its callbacks capture, so they end
// together (tweens with no object also end when the scene unloads). Without a TweenSystem
// service the helpers return an inert handle and nothing is ever applied.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Easing.h"

namespace gc {

class GameObject;
class Transform;
struct TweenState;

class Tween {
public:
    Tween() = default;  // inert

    // Local uniform scale to (s, s, s).
    static Tween ScaleTo(Transform& t, float uniformScale, float duration);
    static Tween ScaleTo(Transform& t, Vec3 scale, float duration);
    // Local position to `local`.
    static Tween MoveLocal(Transform& t, Vec3 local, float duration);
    // World position to `world`.
    static Tween Move(Transform& t, Vec3 world, float duration);
    // `onUpdate(value)` every frame from `from` to `to`; the last call gets exactly `to`.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Reads the start with `getter` when it starts, then writes through `setter`.
    static Tween Value(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration);
    static Tween Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                       float duration);
    // Ends every tween on the object (or the transform's object) without callbacks; returns how many.
    static int Kill(GameObject& target);
    static int Kill(Transform& target);

    // Fluent settings; call them in the creating statement, before the tween has advanced.
    Tween& Ease(Easing e);
    Tween& Ease(std::string_view easingName) { return Ease(easing::FromName(easingName)); }
    Tween& OnUpdate(std::function<void()> fn);    // after each applied step, the last one included
    Tween& OnComplete(std::function<void()> fn);  // once, after the exact end value is applied
    Tween& Delay(float seconds);                  // game seconds before it starts
    Tween& Target(GameObject& object);            // ties the tween's life to the object

    bool IsActive() const;  // still running or waiting out its delay
    void Kill();            // ends it now, without callbacks
    uint64_t id() const { return id_; }

private:
    explicit Tween(uint64_t id) : id_(id) {}
    static Tween Start(GameObject* target, float duration, std::function<void()> begin,
                       std::function<void(float, bool)> apply);
    static Tween TransformTween(Transform& t, Vec3 to, float duration, Vec3 (*get)(const Transform&),
                                void (*set)(Transform&, Vec3));
    TweenState* State() const;
    uint64_t id_ = 0;
};

// The builder a tween helper returns.
using TweenHandle = Tween;

}  // namespace gc
