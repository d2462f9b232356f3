#pragma once
// The vehicle's bullet: flies straight at a fixed velocity, ends after its lifetime, and on a
// "Gate" (once two triple pick-ups are taken) releases two side pieces that fly off diagonally.
// On a boss's "OutLine" it knocks one pixel cube off the boss, sparks and pulses the boss.
#include "platform/core/Engine.h"

namespace game {

class BulletController : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "BulletController";
    static constexpr float kLifetime = 2.5f;
    static constexpr float kSplitDelay = 0.2f;
    static constexpr float kPieceDrift = 2.0f;  // sideways speed of a released piece
    static constexpr float kOutLineLifetime = 1.9f;  // after entering a boss's outline
    static constexpr float kHitLifetime = 2.0f;      // the outline spark
    static constexpr float kPulseSeconds = 0.2f;     // each half of the boss's pulse

    float speed = 0;
    // The most recently created bullet.
    static inline gc::Instance<BulletController> instance;
    gc::Vec3 _movement;  // world units per second, set when fired
    gc::Ref<gc::GameObject> ammo1;  // child pieces, inactive until released
    gc::Ref<gc::GameObject> ammo2;
    bool isUp = false;  // pieces released; from then on their velocities are driven here

    void Fire(gc::Vec3 direction) { _movement = direction * speed; }

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEntry(gc::Collider& other) override;

    gc::Sequence SplitMechanic();

private:
    void OutLineHit(gc::Collider& other);
    // The second half of the boss's pulse: back to its resting scale. It reads the boss and the
    // scale when it runs and needs no bullet, which may be gone by then.
    static void PulseBack();
};

}  // namespace game
