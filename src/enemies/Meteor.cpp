#include "enemies/Meteor.h"

#include "enemies/EnemyBlock.h"
#include "player/PlayerManager.h"
#include "state/vocabulary.h"

namespace game {

void Meteor::Fields(gc::FieldVisitor& v) {
    v("rb", rb);
    v("health", health);
    v("jumpForce", jumpForce);
    v("rightSpeed", rightSpeed);
    v("lefttSpeed", lefttSpeed);
    v.Asset("Cannon", Cannon);
    v("ilk", ilk);
    v("son", son);
    v.Asset("hit", hit);
    v.Asset("die", die);
}

void Meteor::Bind(gc::Bindings& b) {
    b.Seq("ColorChange", &Meteor::ColorChange);
    b.Seq("RigidChange", &Meteor::RigidChange);
}

void Meteor::OnCreate() { instance = this; }

void Meteor::OnFirstFrame() { rb->SetVelocity(kFirstVelocity); }

void Meteor::OnFrame() {}

void Meteor::OnTriggerEntry(gc::Collider& other) {
    const gc::GameObject& o = *other.gameObject();
    if (o.CompareTag(tag::kCannon)) block::ReachCannon(*this, other);
    // Bullets are not tested: they fly through.
    if (o.CompareTag(tag::kWall)) WallPush();
    if (o.CompareTag(tag::kGround)) block::Land(*rb, jumpForce, kGroundTorque, kGroundForce);
}

// The ground and the walls act again on the meteor still inside them (see block::PushedAgain).
void Meteor::OnTriggerStay(gc::Collider& other) {
    if (block::PushedAgain(*transform(), *rb, *other.gameObject())) OnTriggerEntry(other);
}

// The fewer pixels the boss has left, the harder the walls throw the meteor back across.
void Meteor::WallPush() {
    const PlayerManager* pm = block::Vehicle();
    const size_t n = pm ? pm->pixelSize.size() : 0;
    // The extra forces below are part of what turns the meteor: it keeps the plain push.
    block::WallPush(*transform(), *rb, rightSpeed, lefttSpeed, "Right", "Left", false);
    const float towardsMiddle = transform()->position().x > 0 ? -kWallExtra : kWallExtra;
    if (n < static_cast<size_t>(kHarderBelow)) rb->AddForce({towardsMiddle, 0, 0});
    if (n <= static_cast<size_t>(kHardestAtMost)) rb->AddForce({towardsMiddle, 0, 0});
}

void Meteor::TakeDamage(int damage) {
    if (health < kDieBelow) {
        Die();
        return;
    }
    health -= damage;
}

void Meteor::Die() { gc::Engine::Current().Destroy(gameObject()); }

// The block's flash without a label: red 0.2 s, normal 0.2 s, red 0.4 s (a cycle's end runs
// straight into the next start), four cycles, ending in the normal colour.
gc::Sequence Meteor::ColorChange(gc::Collider* other) {
    if (i > block::kFlashCycles) co_return;
    block::CannonBody body(other, Cannon);
    while (true) {
        body.Red();
        co_await gc::Wait(kFlashPhase);
        body.Normal();
        co_await gc::Wait(kFlashPhase);
        body.Red();
        co_await gc::Wait(kFlashPhase);
        body.Normal();
        ++i;
        if (i > block::kFlashCycles) co_return;
    }
}

gc::Sequence Meteor::RigidChange() {
    if (i > block::kFlashCycles) co_return;
    block::FreezeAll(*this);
    co_await gc::Wait(block::kCannonFreezeSeconds);
    block::FreeMoveKeepUpright(*this);
}

void Meteor::CoinSpawner() { gc::Log::Write("çalışıyor"); }

}  // namespace game
