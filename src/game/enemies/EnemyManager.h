#pragma once
// The basic enemy block: the whole pixel object of the two-way and four-way splitting kinds.
// It drifts towards -x, bounces on every landing (shaking the camera), is pushed back off the
// walls, loses health to every bullet, may drop a triple shot once its health falls below 5,
// and at 0 dies into its two halves and four coins. Reaching the cannon loses the level.
#include "game/enemies/BlockScript.h"

namespace game {

class EnemyManager : public BlockScript<EnemyManager> {
public:
    static constexpr const char* kTypeName = "EnemyManager";

    static constexpr BlockRules kRules{.hitLifetime = 5,
                                       .pulseUp = 3.7f,
                                       .pulseRest = 3.5f,
                                       .bulletDelay = 0.21f,
                                       .groundTorque = -2,
                                       .groundForce = {4, 0, 0}};
    static constexpr float kMaxDrift = 1.9f;           // first-frame speed towards -x, [0, max]
    static constexpr float kTripleBelow = 5;           // a hit taking health below this drops
    static constexpr int kNoDropLevel = 10;
    static constexpr float kTripleLifetime = 5;
    static constexpr float kConsLifetime = 2;
    static constexpr float kCoinLifetime = 3;
    static constexpr float kChildRise = 2;

    // The block created last; the vehicle's power-up sets its flag2.
    static inline gc::Instance<EnemyManager> instance;

    // The skeleton's fields (flag1: the triple shot dropped), then:
    gc::Ref<gc::GameObject> Child1;  // halves cloned on death (a SpawnRight)
    gc::Ref<gc::GameObject> Child2;  // (a SpawnLeft)
    gc::Vec3 scale;                  // not used

    void Fields(gc::FieldVisitor& v) override;
    void OnFirstFrame() override;

protected:
    virtual void Die();

private:
    friend class BlockScript<EnemyManager>;
    void DropPickUps(PlayerManager* pm);
    void CoinSpawner();
};

}  // namespace game
