#include "game/enemies/SpawnLeft.h"

namespace game {

void SpawnLeft::DropPickUps(PlayerManager* pm) {
    if (health < kTripleBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm &&
        !pm->tripleBool1) {
        block::Spawn(pm->TripleUp, transform()->position(), block::kPieceEuler, kTripleLifetime);
        pm->tripleBool1 = true;
        flag1 = true;
    }
    // basbool is never cleared while the scene lives: one freeze per scene load.
    if (health == kFreezeAt && !flagfreeze && pm && !pm->basbool) {
        block::Spawn(pm->freeze, transform()->position(), block::kPickupEuler, kFreezeLifetime);
        pm->basbool = true;
        flagfreeze = true;
    }
}

}  // namespace game
