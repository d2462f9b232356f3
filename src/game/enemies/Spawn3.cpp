#include "game/enemies/Spawn3.h"

namespace game {

void Spawn3::Fields(gc::FieldVisitor& v) {
    BlockFields(v);
    v.Asset("Child1", Child1);
    v.Asset("Child3", Child3);
    v.Asset("Child2", Child2);
    v.Asset("Child4", Child4);
    v("flag2", flag2);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("i", i);
}

// The labels keep the scene's texts until the first hit, and the block starts at rest.
void Spawn3::OnFirstFrame() { SeedFloat(key::kDamage, key::kDamageSeed); }

// No flag of the vehicle is involved, and "levelCount" is not consulted.
void Spawn3::DropPickUps(PlayerManager* pm) {
    if (health < kFreezeBelow && !flag1 && game::StoredInt(key::kLevel) == kFreezeLevel && pm) {
        block::Spawn(pm->freeze, transform()->position(), block::kPickupEuler, block::kKeep);
        flag1 = true;
        gc::Log::Write("freeze");
    }
}

void Spawn3::Die() {
    DieIntoParts({{&Child1, 2}, {&Child2, 4}, {&Child3, 2}, {&Child4, 4}}, block::kKeep, block::kKeep);
}

// "çalışıyor" as this block has always written it, with the Turkish letters lost.
void Spawn3::CoinSpawner() { gc::Log::Write("\xEF\xBF\xBD" "al" "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "yor"); }

}  // namespace game
