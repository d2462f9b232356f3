#pragma once
// The half that flies off towards +x (Child1 of a splitting block). Kicked up and to +x on its
// first frame; may drop the split shot (below 5); splits again only when `childSpawn` is set.
#include "game/enemies/BlockScript.h"

namespace game {

class SpawnRight : public HalfBlock<SpawnRight> {
public:
    static constexpr const char* kTypeName = "SpawnRight";

    static constexpr BlockRules kRules{.hitLifetime = 2,
                                       .pulseUp = 3.2f,
                                       .pulseRest = 3.0f,
                                       .bulletDelay = 0.21f,
                                       .groundTorque = -4,
                                       .groundForce = {20, 0, 0},
                                       .flash = Flash::Long};
    static constexpr gc::Vec3 kStartVelocity{1.2f, 0, 0};
    static constexpr bool kSeedsDamage = true;
    static constexpr float kSplitBelow = 5;
    static constexpr float kSplitLifetime = 5;

    // The skeleton's fields only (flag1: the split shot dropped).
    static inline gc::Instance<SpawnRight> instance;

private:
    friend class BlockScript<SpawnRight>;
    void DropPickUps(PlayerManager* pm);
};

}  // namespace game
