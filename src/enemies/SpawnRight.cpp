/*
 * Drives the half of a split block that is thrown upwards on its first frame, then bounces and
 * takes bullet hits as the basic block does. Contacts feed TakeDamage, OnFrame turns spent health
 * into Die, and Die clones two further pieces when childSpawn is set. The pickup it may drop is
 * the vehicle's splitObject, limited by a latch on the block and a flag on the vehicle. No coins
 * are left behind.
 */
#include "enemies/SpawnRight.h"

#include "enemies/EnemyBlock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"
#include "player/PlayerManager.h"
#include "state/stored_progress.h"
#include "state/vocabulary.h"

namespace game {

// childSpawn comes from the data, so the same class serves both pieces that split again and pieces
// that end here. flag1 and flagDie are left out and start false.
void SpawnRight::Fields(gc::FieldVisitor& v) {
    v("rb", rb);
    v("health", health);
    v("textHealth", textHealth);
    v("textHealth1", textHealth1);
    v("jumpForce", jumpForce);
    v("rightSpeed", rightSpeed);
    v("lefttSpeed", lefttSpeed);
    v("flag2", flag2);
    v("i", i);
    v.Asset("Cannon", Cannon);
    v("Dmg", Dmg);
    v("isPower", isPower);
    v.Asset("Child1", Child1);
    v.Asset("Child2", Child2);
    v("childSpawn", childSpawn);
}

void SpawnRight::Bind(gc::Bindings& b) {
    b.Seq("ColorChange", &SpawnRight::ColorChange);
    b.Seq("RigidChange", &SpawnRight::RigidChange);
}

// Each new piece replaces the previous one here, so instance refers to the piece created last.
void SpawnRight::OnCreate() { instance = this; }

void SpawnRight::OnFirstFrame() {
    UpdateHealtUI();
    SeedFloat(key::kDamage, key::kDamageSeed);
    // Placed rotated (90, 180, 0), the forward is -y: the kick is upwards. It still acts in
    // the next physics step, after the velocity below is set.
    rb->AddForce(transform()->forward() * kKick);
    rb->SetVelocity(kStartVelocity);
}

void SpawnRight::OnFrame() {
    // Read again each frame, so a changed stored damage counts from the next frame on and any Dmg
    // value from the scene data is overwritten.
    Dmg = game::StoredFloat(key::kDamage);
    if (health <= 0) Die();
}

void SpawnRight::OnTriggerEntry(gc::Collider& other) {
    gc::GameObject& o = *other.gameObject();
    if (o.CompareTag(tag::kCannon)) block::ReachCannon(*this, other);
    // Both bullet tags hurt this block. With flag2 set the hit costs the fixed amount and the
    // stored damage is ignored.
    if (o.CompareTag(tag::kBullet) || o.CompareTag(tag::kBullet1)) {
        TakeDamage(flag2 ? block::kBulletHitCost : Dmg);
        block::SpawnResource(resource::kHit1, o.transform().position(), kHitLifetime);
        block::Pulse(*transform(), kPulseUp, kPulseRest);
        gc::Engine::Current().Destroy(&o, kBulletDelay);
    }
    if (o.CompareTag(tag::kWall)) block::WallPush(*transform(), *rb, rightSpeed, lefttSpeed, "Right", "Left");
    if (o.CompareTag(tag::kGround)) block::Land(*rb, jumpForce, kGroundTorque, kGroundForce);
}

// The ground and the walls act again on a block still inside them (see block::PushedAgain).
void SpawnRight::OnTriggerStay(gc::Collider& other) {
    if (block::PushedAgain(*transform(), *rb, *other.gameObject())) OnTriggerEntry(other);
}

void SpawnRight::TakeDamage(float damage) {
    // Once health is at 0 or below, further hits before the death change nothing and cannot drop
    // the pickup; only the label is refreshed.
    if (health > 0) {
        health -= damage;
        PlayerManager* pm = block::Vehicle();
        // The null test on pm must stay ahead of splitBool, which is read through it. A drop sets
        // both flags: flag1 bars this block for good, splitBool bars the other blocks of this
        // class while it stays true.
        if (health < kSplitBelow && !flag1 && game::StoredInt(key::kLevelCount) != kNoDropLevel && pm &&
            !pm->splitBool) {
            block::Spawn(pm->splitObject, transform()->position(), block::kPickupEuler, kSplitLifetime);
            pm->splitBool = true;
            flag1 = true;
        }
    }
    UpdateHealtUI();
}

void SpawnRight::UpdateHealtUI() { block::ShowHealth(textHealth, textHealth1, health); }

void SpawnRight::Die() {
    if (!flagDie) {
        if (PlayerManager* pm = block::Vehicle()) pm->destroyCube += 1;
        flagDie = true;
    }
    // Taken once, so the effects and both children are placed from the same point.
    const gc::Vec3 p = transform()->position();
    block::SpawnResource(resource::kCons, p, kConsLifetime);
    gc::Engine::Current().Destroy(gameObject());  // at the end of the frame; the rest still runs
    block::SpawnResource(resource::kDie, p, kDieLifetime);
    if (childSpawn) {
        block::Spawn(Child1, p + gc::Vec3{0, kChildRise, 0}, block::kPieceEuler, block::kKeep);
        block::Spawn(Child2, p + gc::Vec3{0, kChildRise, 0}, block::kPieceEuler, block::kKeep);
    }
}

// One red stretch of 0.4 s per cycle, four cycles back to back: the vehicle is red for 1.6 s,
// then normal; the label ends white.
gc::Sequence SpawnRight::ColorChange(gc::Collider* other) {
    // i is a member and is not reset here, so a start after the finished flash returns at once and
    // leaves the colours alone.
    if (i > block::kFlashCycles) co_return;
    block::CannonBody body(other, Cannon);
    while (true) {
        block::SetLabelColor(textHealth, block::kFlashRed);
        body.Red();
        co_await gc::Wait(kFlashRed);
        block::SetLabelColor(textHealth, block::kLabelWhite);
        // No wait follows before the next cycle sets red again, so the normal colour lasts only
        // after the final cycle: 4 x 0.4 s gives the 1.6 s of red.
        body.Normal();
        ++i;
        if (i > block::kFlashCycles) co_return;
    }
}

gc::Sequence SpawnRight::RigidChange() {
    // Tests the counter that ColorChange advances: once the flash has finished, a new start no
    // longer freezes the block.
    if (i > block::kFlashCycles) co_return;
    block::FreezeAll(*this);
    co_await gc::Wait(block::kCannonFreezeSeconds);
    block::FreeMoveKeepUpright(*this);
}

}  // namespace game
