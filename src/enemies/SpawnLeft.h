#pragma once
// The half that flies off towards -x (Child2 of a splitting block), and the whole object of
// the kind that does not split. Kicked up and to -x on its first frame; may drop a triple shot
// (below 5) and, once per scene load, a freeze (at exactly 12); splits again only when
// `childSpawn` is set. Drops no coins.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"

namespace game {

class SpawnLeft : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "SpawnLeft";

    static constexpr float kKick = -150;               // x the block's forward: up when placed
    static constexpr gc::Vec3 kStartVelocity{-1.2f, 0, 0};
    static constexpr float kTripleBelow = 5;
    static constexpr int kNoDropLevel = 10;
    static constexpr float kTripleLifetime = 5;
    static constexpr float kFreezeAt = 12;             // exactly: health after the hit
    static constexpr float kFreezeLifetime = 4;
    static constexpr float kHitLifetime = 2;           // "Hit1"
    static constexpr float kPulseUp = 3.2f, kPulseRest = 3.0f;
    static constexpr float kBulletDelay = 0.21f;
    static constexpr float kGroundTorque = -4;
    static constexpr gc::Vec3 kGroundForce{-20, 0, 0};
    static constexpr float kConsLifetime = 2;
    static constexpr float kDieLifetime = 1;           // "Die"
    static constexpr float kChildRise = 2;
    static constexpr float kFlashRed = 0.4f;

    static inline gc::Instance<SpawnLeft> instance;

    gc::Ref<gc::RigidBody> rb;
    float health = 0;
    gc::Ref<gc::TextLabel3D> textHealth;
    gc::Ref<gc::TextLabel3D> textHealth1;
    float jumpForce = 0;
    int rightSpeed = 0;
    int lefttSpeed = 0;
    bool flag1 = false;       // latch: triple shot dropped
    bool flagfreeze = false;  // latch: freeze dropped
    bool flag2 = false;       // while set, every hit costs exactly 5
    bool flagDie = false;     // latch: counted in destroyCube
    int i = 0;                // flash cycles done
    gc::Ref<gc::Material> Cannon;
    float Dmg = 0;
    bool isPower = false;     // not used
    gc::Ref<gc::GameObject> Child1;  // a SpawnRight
    gc::Ref<gc::GameObject> Child2;  // a SpawnLeft
    bool childSpawn = false;  // whether death clones Child1 and Child2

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
};

}  // namespace game
