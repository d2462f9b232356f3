#pragma once
// The basic enemy block: the whole pixel object of the two-way and four-way splitting kinds.
// It drifts towards -x, bounces on every landing (shaking the camera), is pushed back off the
// walls, loses health to every bullet, may drop a triple shot once its health falls below 5,
// and at 0 dies into its two halves and four coins. Reaching the cannon loses the level.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"

namespace game {

class EnemyManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyManager";

    static constexpr float kMaxDrift = 1.9f;           // first-frame speed towards -x, [0, max]
    static constexpr float kTripleBelow = 5;           // a hit taking health below this drops
    static constexpr int kNoDropLevel = 10;
    static constexpr float kTripleLifetime = 5;
    static constexpr float kHitLifetime = 5;           // "Hit1"
    static constexpr float kPulseUp = 3.7f, kPulseRest = 3.5f;
    static constexpr float kBulletDelay = 0.21f;
    static constexpr float kGroundTorque = -2;         // x angular velocity
    static constexpr gc::Vec3 kGroundForce{4, 0, 0};
    static constexpr float kConsLifetime = 2;
    static constexpr float kCoinLifetime = 3;
    static constexpr float kChildRise = 2;
    static constexpr float kFlashPhase = 0.2f;

    // The block created last; the vehicle's power-up sets its flag2.
    static inline gc::Instance<EnemyManager> instance;

    gc::Ref<gc::RigidBody> rb;
    float health = 0;
    gc::Ref<gc::TextLabel3D> textHealth;   // also flashes red on reaching the cannon
    gc::Ref<gc::TextLabel3D> textHealth1;
    float jumpForce = 0;                   // upward speed on every landing
    int rightSpeed = 0;                    // wall push on the +x side
    int lefttSpeed = 0;                    // wall push on the -x side (or at x = 0)
    gc::Ref<gc::GameObject> Child1;        // halves cloned on death (a SpawnRight)
    gc::Ref<gc::GameObject> Child2;        // (a SpawnLeft)
    bool flag1 = false;                    // latch: triple shot dropped
    bool flag2 = false;                    // while set, every hit costs exactly 5
    gc::Ref<gc::Material> Cannon;          // the vehicle's normal body colour
    float Dmg = 0;                         // cost of one hit, from the stored "Damage"
    int i = 0;                             // flash cycles done
    bool flagDie = false;                  // latch: counted in destroyCube
    gc::Vec3 scale;                        // not used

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
