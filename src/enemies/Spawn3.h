#pragma once
// A block that dies into four parts. Only "Bullet" hurts it; it drops a freeze while the
// stored "Level" is 1, and leaves its hit effects, its death effect and four coins for good.
// No script places one: it comes from the scene data, health included.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"

namespace game {

class Spawn3 : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Spawn3";

    static constexpr float kFreezeBelow = 7;
    static constexpr int kFreezeLevel = 1;             // stored "Level"
    static constexpr float kPulseUp = 4.2f, kPulseRest = 4.0f;
    static constexpr float kGroundTorque = -2;
    static constexpr gc::Vec3 kGroundForce{50, 0, 0};
    static constexpr float kFlashPhase = 0.2f;

    static inline gc::Instance<Spawn3> instance;

    gc::Ref<gc::RigidBody> rb;
    float health = 0;
    gc::Ref<gc::TextLabel3D> textHealth;
    gc::Ref<gc::TextLabel3D> textHealth1;
    float jumpForce = 0;
    int rightSpeed = 0;
    int lefttSpeed = 0;
    gc::Ref<gc::GameObject> Child1;  // at y + 2
    gc::Ref<gc::GameObject> Child3;  // at y + 2, cloned third
    gc::Ref<gc::GameObject> Child2;  // at y + 4, cloned second
    gc::Ref<gc::GameObject> Child4;  // at y + 4
    bool flag1 = false;    // latch: freeze dropped
    bool flag2 = false;    // while set, every hit costs exactly 5
    gc::Ref<gc::Material> Cannon;
    float Dmg = 0;
    int i = 0;             // flash cycles done
    bool flagDie = false;  // latch: counted in destroyCube
    gc::Vec3 scale;        // not used

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEntry(gc::Collider& other) override;
    void OnTriggerStay(gc::Collider& other) override;

    void TakeDamage(float damage);

protected:
    virtual void Die();

private:
    void UpdateHealtUI();
    gc::Sequence ColorChange(gc::Collider* other);
    gc::Sequence RigidChange();
    void CoinSpawner();
};

}  // namespace game
