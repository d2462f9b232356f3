/*
 * Drops one split pick-up per block once health is under kSplitBelow; splitBool on the vehicle
 * holds back further ones.
 */
#include "game/enemies/SpawnRight.h"

namespace game {

void SpawnRight::DropPickUps(PlayerManager* pm) {
    if (health < kSplitBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm && !pm->splitBool) {
        block::Spawn(pm->splitObject, transform()->position(), block::kPickupEuler, kSplitLifetime);
        pm->splitBool = true;
        flag1 = true;
    }
}

}  // namespace game
