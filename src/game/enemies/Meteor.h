#pragma once
// The boss level's meteor: a body that drifts towards +x, bounces on every landing (shaking
// the camera) and is pushed back off the walls, harder as the boss loses its pixel cubes.
// Bullets pass through it. Reaching the cannon loses the level as a block does. Its shared
// instance also carries the boss's effects: the outline hit spark, the two pulse scales and
// the explosion at the boss's end.
#include "game/enemies/BlockScript.h"

namespace game {

class Meteor : public BodyScript<Meteor> {
public:
    static constexpr const char* kTypeName = "Meteor";

    static constexpr BlockRules kRules{.groundTorque = -4, .groundForce = {2, 0, 0}};  // landing
    static constexpr gc::Vec3 kFirstVelocity{2, 0, 0};
    static constexpr int kHarderBelow = 30;      // pixels left: the wall push gains kWallExtra
    static constexpr int kHardestAtMost = 4;     // pixels left: it gains kWallExtra once more
    static constexpr float kWallExtra = 14;
    static constexpr int kDieBelow = 2;          // TakeDamage on less health destroys it

    // The meteor created last: the boss outline hits and the boss's end read their effects here.
    static inline gc::Instance<Meteor> instance;

    // The skeleton's fields (rb, jumpForce, the wall pushes, Cannon; `i` is not scene data
    // here, so it always starts at 0), then:
    int health = 0;                // only TakeDamage uses it
    float ilk = 0;                 // uniform scale the boss returns to after a hit pulse
    float son = 0;                 // uniform scale the boss pulses to
    gc::Ref<gc::GameObject> hit;   // spark where a bullet strikes the boss's outline
    gc::Ref<gc::GameObject> die;   // explosion where the boss is destroyed

    void Fields(gc::FieldVisitor& v) override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void TakeDamage(int damage);

protected:
    virtual void Die();

private:
    friend class BodyScript<Meteor>;
    void WallPush();
    void CoinSpawner();
};

}  // namespace game
