/*
 * Runs a bouncing block from its first frame to its death. Bullet contacts lower health through
 * TakeDamage, which may also drop a pickup; OnFrame then sees health at 0 or below and calls Die,
 * so the killing hit and the death are separate steps. The stored damage is copied into Dmg every
 * frame and charged by the next bullet contact. ColorChange and RigidChange share the counter i,
 * which keeps both from starting again once the flash has run through.
 */
#include "enemies/EnemyManager.h"

#include "enemies/EnemyBlock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"
#include "player/PlayerManager.h"
#include "state/stored_progress.h"
#include "state/vocabulary.h"

namespace game {

// The latches flag1 and flagDie are not visited, so they are not scene data and start false on
// every new block.
void EnemyManager::Fields(gc::FieldVisitor& v) {
    v("rb", rb);
    v("health", health);
    v("textHealth", textHealth);
    v("textHealth1", textHealth1);
    v("jumpForce", jumpForce);
    v("rightSpeed", rightSpeed);
    v("lefttSpeed", lefttSpeed);
    v.Asset("Child1", Child1);
    v.Asset("Child2", Child2);
    v("flag2", flag2);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("i", i);
}

// Nothing in this class calls the two sequences directly, so these strings must match the names
// they are started by.
void EnemyManager::Bind(gc::Bindings& b) {
    b.Seq("ColorChange", &EnemyManager::ColorChange);
    b.Seq("RigidChange", &EnemyManager::RigidChange);
}

void EnemyManager::OnCreate() { instance = this; }

void EnemyManager::OnFirstFrame() {
    UpdateHealtUI();
    SeedFloat(key::kDamage, key::kDamageSeed);
    // The draw is negated below, so the block starts with an x velocity between -1.9 and 0.
    const float r = gc::Random::Range(0.0f, kMaxDrift);
    rb->SetVelocity({-r, 0, 0});
}

void EnemyManager::OnFrame() {
    Dmg = game::StoredFloat(key::kDamage);
    if (health <= 0) Die();
}

void EnemyManager::OnTriggerEntry(gc::Collider& other) {
    gc::GameObject& o = *other.gameObject();
    if (o.CompareTag(tag::kCannon)) block::ReachCannon(*this, other);
    if (o.CompareTag(tag::kBullet) || o.CompareTag(tag::kBullet1)) {
        TakeDamage(flag2 ? block::kBulletHitCost : Dmg);
        block::SpawnResource(resource::kHit1, o.transform().position(), kHitLifetime);
        block::Pulse(*transform(), kPulseUp, kPulseRest);
        // The bullet outlives its hit by 0.21 s; OnTriggerStay repeats the contact for the ground
        // and walls, not for bullets, so it is charged once.
        gc::Engine::Current().Destroy(&o, kBulletDelay);
    }
    if (o.CompareTag(tag::kWall)) block::WallPush(*transform(), *rb, rightSpeed, lefttSpeed, "Right", "Left");
    if (o.CompareTag(tag::kGround)) block::Land(*rb, jumpForce, kGroundTorque, kGroundForce);
}

// The ground and the walls act again on a block still inside them (see block::PushedAgain).
void EnemyManager::OnTriggerStay(gc::Collider& other) {
    if (block::PushedAgain(*transform(), *rb, *other.gameObject())) OnTriggerEntry(other);
}

void EnemyManager::TakeDamage(float damage) {
    if (health > 0) {
        health -= damage;
        PlayerManager* pm = block::Vehicle();
        // The killing hit can drop it too: health 3 less damage 5 gives -2, which is below 5. pm
        // is tested before its tripleBool is read, and setting that flag stops other blocks from
        // dropping while it stays true.
        if (health < kTripleBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm &&
            !pm->tripleBool) {
            block::Spawn(pm->TripleUp, transform()->position(), block::kPieceEuler, kTripleLifetime);
            pm->tripleBool = true;
            flag1 = true;
        }
    }
    UpdateHealtUI();
}

void EnemyManager::UpdateHealtUI() { block::ShowHealth(textHealth, textHealth1, health); }

void EnemyManager::Die() {
    PlayerManager* pm = block::Vehicle();
    // The latch covers the count alone, so a block adds 1 to destroyCube however often Die is
    // called.
    if (!flagDie) {
        if (pm) pm->destroyCube += 1;
        flagDie = true;
    }
    auto at = [this](float dx, float dy) { return transform()->position() + gc::Vec3{dx, dy, 0}; };
    block::SpawnResource(resource::kCons, at(0, 0), kConsLifetime);
    block::Spawn(Child1, at(0, kChildRise), block::kPieceEuler, block::kKeep);
    block::Spawn(Child2, at(0, kChildRise), block::kPieceEuler, block::kKeep);
    if (pm)
        for (gc::Vec3 p : {at(0, 0), at(2, 0), at(-2, 0), at(0, 2)})
            block::Spawn(pm->coin, p, block::kPickupEuler, kCoinLifetime);
    gc::Engine::Current().Destroy(gameObject());
}

// Red 0.2 s, normal 0.2 s, red 0.4 s (the cycle's end runs straight into the next start),
// four cycles in all; the label ends white and the vehicle in its normal colour.
gc::Sequence EnemyManager::ColorChange(gc::Collider* other) {
    if (i > block::kFlashCycles) co_return;
    block::CannonBody body(other, Cannon);
    while (true) {
        block::SetLabelColor(textHealth, block::kFlashRed);
        body.Red();
        co_await gc::Wait(kFlashPhase);
        block::SetLabelColor(textHealth, block::kLabelWhite);
        body.Normal();
        co_await gc::Wait(kFlashPhase);
        body.Red();
        block::SetLabelColor(textHealth, block::kFlashRed);
        co_await gc::Wait(kFlashPhase);
        body.Normal();
        block::SetLabelColor(textHealth, block::kLabelWhite);
        // Starting from i = 0, the fourth cycle brings i to 4 and ends the loop. Each cycle waits
        // 3 x 0.2 s, so the whole flash lasts 2.4 s.
        ++i;
        if (i > block::kFlashCycles) co_return;
    }
}

gc::Sequence EnemyManager::RigidChange() {
    if (i > block::kFlashCycles) co_return;
    block::FreezeAll(*this);
    co_await gc::Wait(block::kCannonFreezeSeconds);
    block::FreeMoveKeepUpright(*this);
}

void EnemyManager::CoinSpawner() { gc::Log::Write("çalışıyor"); }

}  // namespace game
