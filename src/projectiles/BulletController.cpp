/*
 * Moves a bullet by a fixed vector every physics step and splits it at a gate. Touching a gate
 * while the player's multi is above 1 starts a delayed sequence that activates two pieces,
 * detaches them and sets isUp; from then on each step also drives the pieces through their rigid
 * bodies. The bullet's own destruction is scheduled on its first frame, whether or not it splits.
 */
#include "projectiles/BulletController.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerManager.h"
#include "state/vocabulary.h"

namespace game {

void BulletController::Fields(gc::FieldVisitor& v) {
    v("speed", speed);
    v("_movement", _movement);
    v("ammo1", ammo1);
    v("ammo2", ammo2);
    v("isUp", isUp);
}

void BulletController::Bind(gc::Bindings& b) {
    b.Seq(seq::kSplitMechanic.data(), &BulletController::SplitMechanic);
}

void BulletController::OnCreate() { instance = this; }

void BulletController::OnFirstFrame() { gc::Engine::Current().Destroy(gameObject(), kLifetime); }

void BulletController::OnPhysicsStep() {
    transform()->TranslateWorld(_movement * gc::Time::fixedDeltaTime());
    if (!isUp) return;
    // Set anew every step so the pieces keep their lane speed whatever the physics did.
    const gc::Vec3 up{0, 1, 0};
    // Subtracting a negative x sends this piece towards +x, at (kPieceDrift, speed, 0); ammo2
    // mirrors it towards -x.
    if (auto* a = ammo1.Get())
        if (auto* rb = a->GetComponent<gc::RigidBody>()) rb->SetVelocity(up * speed - gc::Vec3{-1, 0, 0} * kPieceDrift);
    if (auto* a = ammo2.Get())
        if (auto* rb = a->GetComponent<gc::RigidBody>()) rb->SetVelocity(up * speed - gc::Vec3{1, 0, 0} * kPieceDrift);
}

void BulletController::OnTriggerEntry(gc::Collider& other) {
    const gc::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::kOutLine)) {
        OutLineHit(other);
    } else if (o->CompareTag(tag::kGate)) {
        if (PlayerManager::instance->multi > 1) StartSequence(seq::kSplitMechanic);
    }
}

void BulletController::OutLineHit(gc::Collider&) {}

gc::Sequence BulletController::SplitMechanic() {
    // The pieces are looked up after this wait, since either may end during it.
    co_await gc::Wait(kSplitDelay);
    // A piece that has already ended is skipped.
    gc::GameObject* a = ammo1.Get();
    gc::GameObject* b = ammo2.Get();
    if (a) a->SetActive(true);
    if (b) b->SetActive(true);
    // Detached, the pieces outlive the bullet.
    if (a) a->transform().SetParent(nullptr, true);
    if (b) b->transform().SetParent(nullptr, true);
    // Until this is set, OnPhysicsStep gives the pieces no velocity.
    isUp = true;
}

}  // namespace game
