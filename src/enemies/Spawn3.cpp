#include "enemies/Spawn3.h"

#include "enemies/EnemyBlock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"
#include "player/PlayerManager.h"
#include "state/stored_progress.h"
#include "state/vocabulary.h"

namespace game {

void Spawn3::Fields(gc::FieldVisitor& v) {
    v("rb", rb);
    v("health", health);
    v("textHealth", textHealth);
    v("textHealth1", textHealth1);
    v("jumpForce", jumpForce);
    v("rightSpeed", rightSpeed);
    v("lefttSpeed", lefttSpeed);
    v.Asset("Child1", Child1);
    v.Asset("Child3", Child3);
    v.Asset("Child2", Child2);
    v.Asset("Child4", Child4);
    v("flag2", flag2);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("i", i);
}

void Spawn3::Bind(gc::Bindings& b) {
    b.Seq("ColorChange", &Spawn3::ColorChange);
    b.Seq("RigidChange", &Spawn3::RigidChange);
}

void Spawn3::OnCreate() { instance = this; }

// The labels keep the scene's texts until the first hit, and the block starts at rest.
void Spawn3::OnFirstFrame() { SeedFloat(key::kDamage, key::kDamageSeed); }

void Spawn3::OnFrame() {
    Dmg = game::StoredFloat(key::kDamage);
    if (health <= 0) Die();
}

void Spawn3::OnTriggerEntry(gc::Collider& other) {
    gc::GameObject& o = *other.gameObject();
    if (o.CompareTag(tag::kCannon)) block::ReachCannon(*this, other);
    if (o.CompareTag(tag::kBullet)) {  // "Bullet1" passes through untouched
        TakeDamage(flag2 ? block::kBulletHitCost : Dmg);
        block::SpawnResource(resource::kHit1, o.transform().position(), block::kKeep);
        block::Pulse(*transform(), kPulseUp, kPulseRest);
        gc::Engine::Current().Destroy(&o);
    }
    if (o.CompareTag(tag::kWall)) block::WallPush(*transform(), *rb, rightSpeed, lefttSpeed, "Right", "Left");
    if (o.CompareTag(tag::kGround)) block::Land(*rb, jumpForce, kGroundTorque, kGroundForce);
}

// The ground and the walls act again on a block still inside them (see block::PushedAgain).
void Spawn3::OnTriggerStay(gc::Collider& other) {
    if (block::PushedAgain(*transform(), *rb, *other.gameObject())) OnTriggerEntry(other);
}

void Spawn3::TakeDamage(float damage) {
    if (health > 0) {
        health -= damage;
        // No flag of the vehicle is involved, and "levelCount" is not consulted.
        PlayerManager* pm = block::Vehicle();
        if (health < kFreezeBelow && !flag1 && game::StoredInt(key::kLevel) == kFreezeLevel && pm) {
            block::Spawn(pm->freeze, transform()->position(), block::kPickupEuler, block::kKeep);
            flag1 = true;
            gc::Log::Write("freeze");
        }
    }
    UpdateHealtUI();
}

void Spawn3::UpdateHealtUI() { block::ShowHealth(textHealth, textHealth1, health); }

void Spawn3::Die() {
    PlayerManager* pm = block::Vehicle();
    if (!flagDie) {
        if (pm) pm->destroyCube += 1;
        flagDie = true;
    }
    auto at = [this](float dx, float dy) { return transform()->position() + gc::Vec3{dx, dy, 0}; };
    block::SpawnResource(resource::kCons, at(0, 0), block::kKeep);
    block::Spawn(Child1, at(0, 2), block::kPieceEuler, block::kKeep);
    block::Spawn(Child2, at(0, 4), block::kPieceEuler, block::kKeep);
    block::Spawn(Child3, at(0, 2), block::kPieceEuler, block::kKeep);
    block::Spawn(Child4, at(0, 4), block::kPieceEuler, block::kKeep);
    if (pm)
        for (gc::Vec3 p : {at(0, 0), at(2, 0), at(-2, 0), at(0, 2)})
            block::Spawn(pm->coin, p, block::kPickupEuler, block::kKeep);
    gc::Engine::Current().Destroy(gameObject());
}

// As the basic block's flash: red 0.2 s, normal 0.2 s, then red 0.4 s and normal 0.2 s three
// times, then red 0.2 s; the label ends white.
gc::Sequence Spawn3::ColorChange(gc::Collider* other) {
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
        ++i;
        if (i > block::kFlashCycles) co_return;
    }
}

gc::Sequence Spawn3::RigidChange() {
    if (i > block::kFlashCycles) co_return;
    block::FreezeAll(*this);
    co_await gc::Wait(block::kCannonFreezeSeconds);
    block::FreeMoveKeepUpright(*this);
}

// "çalışıyor" as this block has always written it, with the Turkish letters lost.
void Spawn3::CoinSpawner() { gc::Log::Write("\xEF\xBF\xBD" "al" "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "yor"); }

}  // namespace game
