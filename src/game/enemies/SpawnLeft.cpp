#include "game/enemies/SpawnLeft.h"

namespace game {

void SpawnLeft::Fields(gc::FieldVisitor& v) {
    BlockFields(v);
    v("flag2", flag2);
    v("i", i);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("isPower", isPower);
    v.Asset("Child1", Child1);
    v.Asset("Child2", Child2);
    v("childSpawn", childSpawn);
}

void SpawnLeft::OnFirstFrame() {
    UpdateHealtUI();
    // Placed rotated (90, 180, 0), the forward is -y: the kick is upwards. It still acts in
    // the next physics step, after the velocity below is set.
    rb->AddForce(transform()->forward() * kKick);
    rb->SetVelocity(kStartVelocity);
}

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

void SpawnLeft::Die() { DieAsHalf(kConsLifetime, kDieLifetime, kChildRise); }

}  // namespace game
