#include "game/enemies/SpawnRight.h"

namespace game {

void SpawnRight::Fields(gc::FieldVisitor& v) {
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

void SpawnRight::OnFirstFrame() {
    UpdateHealtUI();
    SeedFloat(key::kDamage, key::kDamageSeed);
    // Placed rotated (90, 180, 0), the forward is -y: the kick is upwards. It still acts in
    // the next physics step, after the velocity below is set.
    rb->AddForce(transform()->forward() * kKick);
    rb->SetVelocity(kStartVelocity);
}

void SpawnRight::DropPickUps(PlayerManager* pm) {
    if (health < kSplitBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm && !pm->splitBool) {
        block::Spawn(pm->splitObject, transform()->position(), block::kPickupEuler, kSplitLifetime);
        pm->splitBool = true;
        flag1 = true;
    }
}

void SpawnRight::Die() { DieAsHalf(kConsLifetime, kDieLifetime, kChildRise); }

}  // namespace game
