#pragma once
// The skeleton of the four block scripts (EnemyManager, SpawnLeft, SpawnRight, Spawn3) and, for
// the part it shares, the meteor: the fields they all have, creation as the shared instance, the
// trigger entries (the cannon, a bullet's hit, the walls, the ground) and their repeats while a
// body stays inside, the damage, the death's count, the flash and the freeze on reaching the
// cannon; for the two halves (SpawnLeft, SpawnRight) also their first frame and death. A class
// supplies its further fields, a small table of its rules (kRules), its pick-up drops and, if
// no half, its first frame and death.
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

// What the meteor shares with the blocks. Self has `instance` and kRules, and may hide OnHit (a
// bullet's hit) and WallPush.
template <class Self>
class BodyScript : public gc::Behaviour {
public:
    gc::Ref<gc::RigidBody> rb;
    float jumpForce = 0;           // upward speed on every landing
    int rightSpeed = 0;            // wall push on the +x side
    int lefttSpeed = 0;            // wall push on the -x side (or at x = 0)
    gc::Ref<gc::Material> Cannon;  // the vehicle's normal body colour
    int i = 0;                     // flash cycles done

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
            block::Land(*rb, jumpForce, Self::kRules.groundTorque, Self::kRules.groundForce);
    }
    // The ground and the walls act again on a body still inside them (see block::PushedAgain).
    void OnTriggerStay(gc::Collider& other) override {
        if (block::PushedAgain(*transform(), *rb, *other.gameObject())) OnTriggerEntry(other);
    }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    void OnHit(gc::GameObject&) {}  // bullets fly through
    void WallPush() {
        block::WallPush(*transform(), *rb, rightSpeed, lefttSpeed, "Right", Self::kRules.leftLog);
    }

private:
    void SetLabel(gc::Color c) {
        if constexpr (requires(Self& s) { s.textHealth; }) block::SetLabelColor(self().textHealth, c);
    }

    // Four cycles back to back; the label (a block's) ends white and the vehicle normal.
    gc::Sequence ColorChange(gc::Collider* other) {
        if (i > block::kFlashCycles) co_return;
        block::CannonBody body(other, Cannon);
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
            ++i;
            if (i > block::kFlashCycles) co_return;
        }
    }

    gc::Sequence RigidChange() {
        if (i > block::kFlashCycles) co_return;
        block::FreezeAll(*this);
        co_await gc::Wait(block::kCannonFreezeSeconds);
        block::FreeMoveKeepUpright(*this);
    }
};

// A numbered block: the fields every block has (BlockFields visits the seven that open every
// block's field list), bullets, damage, the health labels and the death's count. Self adds its
// drops (DropPickUps) and its death (Die).
template <class Self>
class BlockScript : public BodyScript<Self> {
public:
    float health = 0;
    gc::Ref<gc::TextLabel3D> textHealth;   // also flashes red on reaching the cannon
    gc::Ref<gc::TextLabel3D> textHealth1;
    bool flag1 = false;    // latch: its first pick-up dropped
    bool flag2 = false;    // while set, every hit costs exactly 5
    float Dmg = 0;         // cost of one hit, from the stored "Damage"
    bool flagDie = false;  // latch: counted in destroyCube

    void OnFrame() override {
        Dmg = StoredFloat(key::kDamage);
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
        v("rb", this->rb);
        v("health", health);
        v("textHealth", textHealth);
        v("textHealth1", textHealth1);
        v("jumpForce", this->jumpForce);
        v("rightSpeed", this->rightSpeed);
        v("lefttSpeed", this->lefttSpeed);
    }

    void UpdateHealtUI() { block::ShowHealth(textHealth, textHealth1, health); }

    void OnHit(gc::GameObject& bullet) {
        if (!bullet.CompareTag(tag::kBullet) && !(Self::kRules.bullet1Hurts && bullet.CompareTag(tag::kBullet1)))
            return;
        TakeDamage(flag2 ? block::kBulletHitCost : Dmg);
        block::SpawnResource(resource::kHit1, bullet.transform().position(), Self::kRules.hitLifetime);
        block::Pulse(*this->transform(), Self::kRules.pulseUp, Self::kRules.pulseRest);
        gc::Engine::Current().world().Destroy(&bullet, Self::kRules.bulletDelay);
    }

    // The vehicle counts each block once, however often it dies.
    void CountDeath(PlayerManager* pm) {
        if (!flagDie) {
            if (pm) pm->destroyCube += 1;
            flagDie = true;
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
};

// A half (SpawnLeft, SpawnRight): kicked up and out to its side on its first frame; on death the
// effects and, only when `childSpawn` is set, halves of its own. No coins. Self supplies
// kStartVelocity, kSeedsDamage and its drops.
template <class Self>
class HalfBlock : public BlockScript<Self> {
public:
    static constexpr float kKick = -150;      // x the block's forward: up when placed
    static constexpr int kNoDropLevel = 10;   // "levelCount" at which a half drops nothing
    static constexpr float kConsLifetime = 2;
    static constexpr float kDieLifetime = 1;  // "Die"
    static constexpr float kChildRise = 2;

    bool isPower = false;            // not used
    gc::Ref<gc::GameObject> Child1;  // a SpawnRight
    gc::Ref<gc::GameObject> Child2;  // a SpawnLeft
    bool childSpawn = false;         // whether death clones Child1 and Child2

    void Fields(gc::FieldVisitor& v) override {
        this->BlockFields(v);
        v("flag2", this->flag2);
        v("i", this->i);
        v.Asset("Cannon", this->Cannon);
        v("Dmg", this->Dmg);
        v("isPower", isPower);
        v.Asset("Child1", Child1);
        v.Asset("Child2", Child2);
        v("childSpawn", childSpawn);
    }

    void OnFirstFrame() override {
        this->UpdateHealtUI();
        if constexpr (Self::kSeedsDamage) SeedFloat(key::kDamage, key::kDamageSeed);
        // Placed rotated (90, 180, 0), the forward is -y: the kick is upwards. It still acts in
        // the next physics step, after the velocity below is set.
        this->rb->AddForce(this->transform()->forward() * kKick);
        this->rb->SetVelocity(Self::kStartVelocity);
    }

protected:
    virtual void Die() {
        this->CountDeath(block::Vehicle());
        const gc::Vec3 p = this->transform()->position();
        block::SpawnResource(resource::kCons, p, kConsLifetime);
        gc::Engine::Current().world().Destroy(this->gameObject());  // at the end of the frame; the rest still runs
        block::SpawnResource(resource::kDie, p, kDieLifetime);
        if (childSpawn) {
            block::Spawn(Child1, p + gc::Vec3{0, kChildRise, 0}, block::kPieceEuler, block::kKeep);
            block::Spawn(Child2, p + gc::Vec3{0, kChildRise, 0}, block::kPieceEuler, block::kKeep);
        }
    }
};

}  // namespace game
