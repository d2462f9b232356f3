#pragma once
// The half that flies off towards -x (Child2 of a splitting block), and the whole object of
// the kind that does not split. Kicked up and to -x on its first frame; may drop a triple shot
// (below 5) and, once per scene load, a freeze (at exactly 12); splits again only when
// `childSpawn` is set. Drops no coins.
#include "game/enemies/BlockScript.h"

namespace game {

class SpawnLeft : public HalfBlock<SpawnLeft> {
public:
    static constexpr const char* kTypeName = "SpawnLeft";

    static constexpr BlockRules kRules{.hitLifetime = 2,
                                       .pulseUp = 3.2f,
                                       .pulseRest = 3.0f,
                                       .bulletDelay = 0.21f,
                                       .leftLog = nullptr,
                                       .groundTorque = -4,
                                       .groundForce = {-20, 0, 0},
                                       .flash = Flash::Long};
    static constexpr gc::Vec3 kStartVelocity{-1.2f, 0, 0};
    static constexpr bool kSeedsDamage = false;  // unlike the other blocks, it leaves "Damage" unseeded
    static constexpr float kTripleBelow = 5;
    static constexpr float kTripleLifetime = 5;
    static constexpr float kFreezeAt = 12;       // exactly: health after the hit
    static constexpr float kFreezeLifetime = 4;

    static inline gc::Instance<SpawnLeft> instance;

    // The skeleton's fields (flag1: the triple shot dropped), then:
    bool flagfreeze = false;  // latch: freeze dropped

private:
    friend class BlockScript<SpawnLeft>;
    void DropPickUps(PlayerManager* pm);
};

}  // namespace game
