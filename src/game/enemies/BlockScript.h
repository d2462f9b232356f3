#pragma once
// The skeleton of the four block scripts (EnemyManager, SpawnLeft, SpawnRight, Spawn3) and, for
// the part it shares, the meteor: creation as the shared instance, the trigger entries (the
// cannon, a bullet's hit, the walls, the ground) and their repeats while a body stays inside,
// the damage, the death's count, the flash and the freeze on reaching the cannon. A class
// supplies its fields after the shared ones, in its own order, a small table of its rules
// (kRules), its first frame, its pick-up drops and its death.
#include <initializer_list>

#include "game/enemies/EnemyBlock.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Material.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/sequence/Sequence.h"

namespace game {

// How the vehicle and the label flash once a cycle after reaching the cannon.
enum class Flash {
    Long,   // red 0.4 s, then normal
    Short,  // red 0.2 s, normal 0.2 s, red 0.2 s, then normal (running into the next red)
};

// What tells one block class from another, besides its fields, first frame, drops and death.
struct BlockRules {
    float hitLifetime = block::kKeep;  // the "Hit1" clone at a bullet's hit
    float pulseUp = 0, pulseRest = 0;  // the hit pulse's uniform scales
    float bulletDelay = 0;             // the bullet is destroyed this long after its hit
    bool bullet1Hurts = true;          // "Bullet1" hurts as "Bullet" does
    const char* leftLog = "Left";      // the wall push's line on the -x side (null: none)
    float groundTorque = 0;            // landing: x angular velocity damping
    gc::Vec3 groundForce;              // landing: the sideways force
    Flash flash = Flash::Short;
};

inline constexpr float kLongFlashSeconds = 0.4f;
inline constexpr float kShortFlashSeconds = 0.2f;

// What the meteor shares with the blocks. Self has `rb`, `jumpForce`, `Cannon`, `i`, `instance`
// and kRules, and may hide OnHit (a bullet's hit) and WallPush.
template <class Self>
class BodyScript : public gc::Behaviour {
public:
    void Bind(gc::Bindings& b) override {
        b.Seq("ColorChange", &BodyScript::ColorChange);
        b.Seq("RigidChange", &BodyScript::RigidChange);
    }
    void OnCreate() override { Self::instance = &self(); }

    // Made in this order and independently: a collider has one tag, so one applies at most.
    void OnTriggerEntry(gc::Collider& other) override {
        gc::GameObject& o = *other.gameObject();
        if (o.CompareTag(tag::kCannon)) block::ReachCannon(*this, other);
        self().OnHit(o);
        if (o.CompareTag(tag::kWall)) self().WallPush();
        if (o.CompareTag(tag::kGround))
            block::Land(*self().rb, self().jumpForce, Self::kRules.groundTorque, Self::kRules.groundForce);
    }
    // The ground and the walls act again on a body still inside them (see block::PushedAgain).
    void OnTriggerStay(gc::Collider& other) override {
        if (block::PushedAgain(*transform(), *self().rb, *other.gameObject())) OnTriggerEntry(other);
    }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    void OnHit(gc::GameObject&) {}  // bullets fly through
    void WallPush() {
        block::WallPush(*transform(), *self().rb, self().rightSpeed, self().lefttSpeed, "Right", Self::kRules.leftLog);
    }

private:
    void SetLabel(gc::Color c) {
        if constexpr (requires(Self& s) { s.textHealth; }) block::SetLabelColor(self().textHealth, c);
    }

    // Four cycles back to back; the label (a block's) ends white and the vehicle normal.
    gc::Sequence ColorChange(gc::Collider* other) {
        Self& s = self();
        if (s.i > block::kFlashCycles) co_return;
        block::CannonBody body(other, s.Cannon);
        while (true) {
            SetLabel(block::kFlashRed);
            body.Red();
            if constexpr (Self::kRules.flash == Flash::Long) {
                co_await gc::Wait(kLongFlashSeconds);
                SetLabel(block::kLabelWhite);
                body.Normal();
            } else {
                co_await gc::Wait(kShortFlashSeconds);
                SetLabel(block::kLabelWhite);
                body.Normal();
                co_await gc::Wait(kShortFlashSeconds);
                body.Red();
                SetLabel(block::kFlashRed);
                co_await gc::Wait(kShortFlashSeconds);
                body.Normal();
                SetLabel(block::kLabelWhite);
            }
            ++s.i;
            if (s.i > block::kFlashCycles) co_return;
        }
    }

    gc::Sequence RigidChange() {
        if (self().i > block::kFlashCycles) co_return;
        block::FreezeAll(*this);
        co_await gc::Wait(block::kCannonFreezeSeconds);
        block::FreeMoveKeepUpright(*this);
    }
};

// A numbered block: the shared fields (first in every block class, in this order), bullets,
// damage, the health labels and the death's count. Self adds `flag1`, `flag2`, `Cannon`, `Dmg`,
// `i`, `flagDie`, its drops (DropPickUps) and its death (Die).
template <class Self>
class BlockScript : public BodyScript<Self> {
public:
    gc::Ref<gc::RigidBody> rb;
    float health = 0;
    gc::Ref<gc::TextLabel3D> textHealth;
    gc::Ref<gc::TextLabel3D> textHealth1;
    float jumpForce = 0;
    int rightSpeed = 0;
    int lefttSpeed = 0;

    void OnFrame() override {
        this->self().Dmg = StoredFloat(key::kDamage);
        if (health <= 0) this->self().Die();
    }

    void TakeDamage(float damage) {
        if (health > 0) {
            health -= damage;
            this->self().DropPickUps(block::Vehicle());
        }
        UpdateHealtUI();
    }

protected:
    friend class BodyScript<Self>;

    // The shared fields, first in every block's Fields(), in this order.
    void BlockFields(gc::FieldVisitor& v) {
        v("rb", rb);
        v("health", health);
        v("textHealth", textHealth);
        v("textHealth1", textHealth1);
        v("jumpForce", jumpForce);
        v("rightSpeed", rightSpeed);
        v("lefttSpeed", lefttSpeed);
    }

    void UpdateHealtUI() { block::ShowHealth(textHealth, textHealth1, health); }

    void OnHit(gc::GameObject& bullet) {
        if (!bullet.CompareTag(tag::kBullet) && !(Self::kRules.bullet1Hurts && bullet.CompareTag(tag::kBullet1)))
            return;
        TakeDamage(this->self().flag2 ? block::kBulletHitCost : this->self().Dmg);
        block::SpawnResource(resource::kHit1, bullet.transform().position(), Self::kRules.hitLifetime);
        block::Pulse(*this->transform(), Self::kRules.pulseUp, Self::kRules.pulseRest);
        gc::Engine::Current().world().Destroy(&bullet, Self::kRules.bulletDelay);
    }

    // The vehicle counts each block once, however often it dies.
    void CountDeath(PlayerManager* pm) {
        if (!this->self().flagDie) {
            if (pm) pm->destroyCube += 1;
            this->self().flagDie = true;
        }
    }

    // A death into parts and four coins: the "Cons" effect, each part `rise` above the block,
    // the coins, then the block itself at the end of the frame.
    struct Part {
        const gc::Ref<gc::GameObject>* tmpl;
        float rise;
    };
    void DieIntoParts(std::initializer_list<Part> parts, float consLifetime, float coinLifetime) {
        PlayerManager* pm = block::Vehicle();
        CountDeath(pm);
        auto at = [this](float dx, float dy) { return this->transform()->position() + gc::Vec3{dx, dy, 0}; };
        block::SpawnResource(resource::kCons, at(0, 0), consLifetime);
        for (const Part& p : parts) block::Spawn(*p.tmpl, at(0, p.rise), block::kPieceEuler, block::kKeep);
        if (pm)
            for (gc::Vec3 c : {at(0, 0), at(2, 0), at(-2, 0), at(0, 2)})
                block::Spawn(pm->coin, c, block::kPickupEuler, coinLifetime);
        gc::Engine::Current().world().Destroy(this->gameObject());
    }

    // A half's death (SpawnLeft, SpawnRight): the effects, and its own halves only when
    // `childSpawn` is set. No coins.
    void DieAsHalf(float consLifetime, float dieLifetime, float childRise) {
        CountDeath(block::Vehicle());
        const gc::Vec3 p = this->transform()->position();
        block::SpawnResource(resource::kCons, p, consLifetime);
        gc::Engine::Current().world().Destroy(this->gameObject());  // at the end of the frame; the rest still runs
        block::SpawnResource(resource::kDie, p, dieLifetime);
        if (this->self().childSpawn) {
            block::Spawn(this->self().Child1, p + gc::Vec3{0, childRise, 0}, block::kPieceEuler, block::kKeep);
            block::Spawn(this->self().Child2, p + gc::Vec3{0, childRise, 0}, block::kPieceEuler, block::kKeep);
        }
    }
};

}  // namespace game
