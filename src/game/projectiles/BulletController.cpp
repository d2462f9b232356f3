#include "game/projectiles/BulletController.h"

#include "game/enemies/Meteor.h"
#include "game/player/PlayerManager.h"
#include "game/state/vocabulary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tween.h"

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

void BulletController::OnFirstFrame() { gc::Engine::Current().world().Destroy(gameObject(), kLifetime); }

void BulletController::OnPhysicsStep() {
    transform()->TranslateWorld(_movement * gc::Time::fixedDeltaTime());
    if (!isUp) return;
    // Set anew every step so the pieces keep their lane speed whatever the physics did.
    const gc::Vec3 up{0, 1, 0};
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

namespace {

// Entry 0 of the vehicle's boss list, or null when there is none (no vehicle, no boss placed,
// or the boss already gone).
gc::GameObject* CurrentBoss() {
    const PlayerManager* pm = PlayerManager::instance.Get();
    return pm && !pm->Boss.empty() ? pm->Boss.front().Get() : nullptr;
}

}  // namespace

void BulletController::OutLineHit(gc::Collider& other) {
    gc::Engine& engine = gc::Engine::Current();
    // The lifetime from the first frame still runs: whichever comes first ends the bullet.
    engine.world().Destroy(gameObject(), kOutLineLifetime);
    gc::GameObject* boss = CurrentBoss();
    if (!boss) return;
    if (boss->activeSelf()) {
        const PlayerManager& pm = *PlayerManager::instance;
        const int k = pm.randomPumpkin;
        if (k < 0 || k >= static_cast<int>(pm.pixelSize.size())) return;
        // The list is refreshed once per frame, after the physics step: a cube knocked off
        // since then is simply not there any more, and this hit removes none.
        if (gc::GameObject* pixel = pm.pixelSize[static_cast<size_t>(k)].Get()) engine.world().Destroy(pixel);
    }
    const Meteor* meteor = Meteor::instance.Get();
    if (!meteor) return;
    if (const gc::GameObject* spark = meteor->hit.Get()) {
        gc::GameObject* clone = engine.world().Clone(*spark, other.gameObject()->transform().position());
        if (clone) engine.world().Destroy(clone, kHitLifetime);
    }
    gc::Tween::ScaleTo(boss->transform(), meteor->son, kPulseSeconds).OnComplete(&BulletController::PulseBack);
}

void BulletController::PulseBack() {
    gc::GameObject* boss = CurrentBoss();
    const Meteor* meteor = Meteor::instance.Get();
    if (boss && meteor) gc::Tween::ScaleTo(boss->transform(), meteor->ilk, kPulseSeconds);
}

gc::Sequence BulletController::SplitMechanic() {
    co_await gc::Wait(kSplitDelay);
    // A piece that has already ended is skipped.
    gc::GameObject* a = ammo1.Get();
    gc::GameObject* b = ammo2.Get();
    if (a) a->SetActive(true);
    if (b) b->SetActive(true);
    // Detached, the pieces outlive the bullet.
    if (a) a->transform().SetParent(nullptr, true);
    if (b) b->transform().SetParent(nullptr, true);
    isUp = true;
}

}  // namespace game
