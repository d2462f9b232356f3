#include "game/enemies/Meteor.h"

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

void Meteor::OnFirstFrame() { rb->SetVelocity(kFirstVelocity); }

void Meteor::OnFrame() {}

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

void Meteor::Die() { gc::Engine::Current().world().Destroy(gameObject()); }

void Meteor::CoinSpawner() { gc::Log::Write("çalışıyor"); }

}  // namespace game
