#pragma once
// A block that dies into four parts. Only "Bullet" hurts it; it drops a freeze while the
// stored "Level" is 1, and leaves its hit effects, its death effect and four coins for good.
// No script places one: it comes from the scene data, health included.
#include "game/enemies/BlockScript.h"

namespace game {

class Spawn3 : public BlockScript<Spawn3> {
public:
    static constexpr const char* kTypeName = "Spawn3";

    // "Bullet1" passes through untouched; the bullet goes at once.
    static constexpr BlockRules kRules{.hitLifetime = block::kKeep,
                                       .pulseUp = 4.2f,
                                       .pulseRest = 4.0f,
                                       .bulletDelay = 0,
                                       .bullet1Hurts = false,
                                       .groundTorque = -2,
                                       .groundForce = {50, 0, 0}};
    static constexpr float kFreezeBelow = 7;
    static constexpr int kFreezeLevel = 1;             // stored "Level"

    static inline gc::Instance<Spawn3> instance;

    // The skeleton's fields (flag1: the freeze dropped), then:
    gc::Ref<gc::GameObject> Child1;  // at y + 2
    gc::Ref<gc::GameObject> Child3;  // at y + 2, cloned third
    gc::Ref<gc::GameObject> Child2;  // at y + 4, cloned second
    gc::Ref<gc::GameObject> Child4;  // at y + 4
    gc::Vec3 scale;                  // not used

    void Fields(gc::FieldVisitor& v) override;
    void OnFirstFrame() override;

protected:
    virtual void Die();

private:
    friend class BlockScript<Spawn3>;
    void DropPickUps(PlayerManager* pm);
    void CoinSpawner();
};

}  // namespace game
