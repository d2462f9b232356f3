/*
 * Gives the shared block skeleton this block's own steps: the first frame shows the health and
 * starts a random drift, low health may drop a triple shot, and death clones two halves.
 */
#include "game/enemies/EnemyManager.h"

namespace game {

void EnemyManager::Fields(gc::FieldVisitor& v) {
    BlockFields(v);
    v.Asset("Child1", Child1);
    v.Asset("Child2", Child2);
    v("flag2", flag2);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("i", i);
}

void EnemyManager::OnFirstFrame() {
    UpdateHealtUI();
    SeedFloat(key::kDamage, key::kDamageSeed);
    const float r = gc::Random::Range(0.0f, kMaxDrift);
    rb->SetVelocity({-r, 0, 0});
}

void EnemyManager::DropPickUps(PlayerManager* pm) {
    // A block held back by tripleBool keeps flag1 false, so it can still drop later if tripleBool
    // has been cleared by then.
    if (health < kTripleBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm &&
        !pm->tripleBool) {
        block::Spawn(pm->TripleUp, transform()->position(), block::kPieceEuler, kTripleLifetime);
        pm->tripleBool = true;
        flag1 = true;
    }
}

void EnemyManager::Die() { DieIntoParts({{&Child1, kChildRise}, {&Child2, kChildRise}}, kConsLifetime, kCoinLifetime); }

void EnemyManager::CoinSpawner() { gc::Log::Write("çalışıyor"); }

}  // namespace game
