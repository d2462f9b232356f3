#pragma once
// The multiplier gate: shows a factor (x3, x4, x5) and, 0.2 s after a bullet enters, switches
// on two, three or four of the bullet's child bullets, so one shot leaves as a group. The level
// flow arms, disarms and places it through GateManager::instance.
#include "platform/core/Engine.h"
#include "platform/scene/TextLabel3D.h"

namespace game {

class GateManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "GateManager";
    static constexpr float kGroupDelay = 0.2f;  // seconds between entry and the group appearing
    static constexpr float kLaneY = 6.88f;      // where RandomPosition puts the gate along the lane
    static constexpr int kLeftmostX = -4, kRightLimitX = 0;  // RandomPosition draws x in [-4, 0)

    static inline gc::Instance<GateManager> instance;

    bool x5 = false;  // four children on entry
    bool x4 = false;  // three
    bool x3 = false;  // two
    bool x2 = false;  // only scene data sets it, and only for "Bullet1" bullets
    bool split = false;  // not used
    int ammo = 20;       // not used
    gc::Ref<gc::GameObject> bullet;  // not used
    gc::Ref<gc::TextLabel3D> texts;  // shows the drawn factor
    gc::Ref<gc::GameObject> transformGate;  // the gate object RandomPosition moves

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTriggerEntry(gc::Collider& other) override;

    // Arms one factor at random (each 1/3) without clearing the others, and shows it.
    void RandomGate();
    // Puts the gate at a random whole x in [-4, 0) on the lane.
    void RandomPosition();
    // Disarms every factor; the label keeps the last factor drawn.
    void GateFalse();

    gc::Sequence SetActive(gc::Component* other);   // factor five: children 0-3
    gc::Sequence SetActive1(gc::Component* other);  // factor four: children 0-2
    gc::Sequence SetActive2(gc::Component* other);  // factor three: children 0-1
    gc::Sequence SetActive3(gc::Component* other);  // factor two: child 0, so one bullet makes two

private:
    // The seven tag tests of a trigger entry, on the entering collider.
    void Entered(gc::Component& other);
    void ShowFactor(const char* label);
    gc::Sequence SwitchOnChildren(gc::Component* other, int count);
};

}  // namespace game
