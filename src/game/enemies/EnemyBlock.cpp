#include "game/enemies/EnemyBlock.h"

#include <charconv>
#include <cmath>

#include "game/enemies/CameraShake.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"
#include "game/state/vocabulary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/tween/Tween.h"

namespace game::block {

PlayerManager* Vehicle() { return PlayerManager::instance.Get(); }

std::string HealthText(float health) {
    char buf[32];
    // std::to_chars without a format gives the shortest text that reads back exactly,
    // independent of the locale.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, health);
    return ec == std::errc{} ? std::string(buf, end) : std::string();
}

void ShowHealth(const gc::Ref<gc::TextLabel3D>& first, const gc::Ref<gc::TextLabel3D>& second, float health) {
    const std::string text = HealthText(health);
    first->text = text;
    second->text = text;
}

void SetLabelColor(const gc::Ref<gc::TextLabel3D>& label, gc::Color c) { label->color = c; }

void ReachCannon(gc::Behaviour& block, gc::Collider& cannon) {
    gc::Log::Write("gameover");
    PlayerManager& pm = *PlayerManager::instance;
    pm.isFail = true;
    // A scene without the game's UI (a sandbox) skips the panels; the rest of the loss goes on.
    if (UIManager* ui = UIManager::instance.Get()) {
        ui->failPanel->SetActive(true);
        ui->inGame->SetActive(false);
    }
    block.StartSequence(seq::kColorChange, gc::SequenceArg{static_cast<gc::Component*>(&cannon)});
    block.StartSequence(seq::kRigidChange);
    SwerveMovement::instance->swerveSpeed = 0;
    if (auto* animator = pm.GetComponent<gc::Animator>()) {
        animator->SetBool(anim::kInput1, false);
        animator->SetBool(anim::kInput0, true);
    }
    pm.final = true;
}

void WallPush(const gc::Transform& block, gc::RigidBody& rb, int rightSpeed, int lefttSpeed, const char* rightLog,
              const char* leftLog, bool turnBack) {
    const bool right = block.position().x > 0;
    if (right && rightLog) gc::Log::Write(rightLog);
    if (!right && leftLog) gc::Log::Write(leftLog);
    const float force = right ? static_cast<float>(-rightSpeed) : static_cast<float>(lefttSpeed);
    // The wall is only a trigger: a block leaving faster than one push turns it (a half born
    // in the other wall with that wall's push behind it) would go through and fall for ever,
    // and the level could not be won. Such a block stops going out before it is pushed.
    const float turn = rb.mass > 0 ? force / rb.mass * gc::Time::fixedDeltaTime() : 0;
    gc::Vec3 v = rb.velocity();
    if (turnBack && v.x * turn < 0 && std::fabs(v.x) >= std::fabs(turn)) {
        v.x = 0;
        rb.SetVelocity(v);
    }
    rb.AddForce({force, 0, 0});
}

bool PushedAgain(const gc::Transform& block, const gc::RigidBody& rb, const gc::GameObject& other) {
    const gc::Vec3 v = rb.velocity();
    if (other.CompareTag(tag::kGround)) return v.y < 0;
    if (other.CompareTag(tag::kWall)) return block.position().x > 0 ? v.x > 0 : v.x < 0;
    return false;
}

void Land(gc::RigidBody& rb, float jumpForce, float torqueFactor, gc::Vec3 force) {
    // A scene without a camera shake still bounces its blocks.
    if (CameraShake* shake = CameraShake::instance.Get()) shake->start = true;
    const gc::Vec3 v = rb.velocity();
    rb.SetVelocity({v.x, jumpForce, 0});
    rb.AddTorque(rb.angularVelocity() * torqueFactor);
    rb.AddForce(force);
}

void Pulse(gc::Transform& block, float up, float rest) {
    gc::Transform* t = &block;
    // A tween on a transform ends with its object without calling back, so `t` stays valid.
    gc::Tween::ScaleTo(block, up, kPulseSeconds).OnComplete([t, rest] { gc::Tween::ScaleTo(*t, rest, kPulseSeconds); });
}

namespace {

gc::GameObject* CloneAt(const gc::GameObject& tmpl, gc::Vec3 position, gc::Quat rotation, float lifetime) {
    gc::Engine& engine = gc::Engine::Current();
    gc::GameObject* clone = engine.world().Clone(tmpl, position, rotation);
    if (clone && lifetime >= 0) engine.world().Destroy(clone, lifetime);
    return clone;
}

}  // namespace

gc::GameObject* Spawn(const gc::Ref<gc::GameObject>& tmpl, gc::Vec3 position, gc::Vec3 euler, float lifetime) {
    if (!tmpl) {
        gc::Log::Error(std::string("enemy block: template ") + (tmpl.FieldName() ? tmpl.FieldName() : "?") +
                       " is not set; nothing cloned");
        return nullptr;
    }
    return CloneAt(*tmpl, position, gc::Quat::Euler(euler), lifetime);
}

gc::GameObject* SpawnResource(std::string_view name, gc::Vec3 position, float lifetime) {
    gc::GameObject* tmpl = gc::Engine::Current().world().LoadResource(name);
    return tmpl ? CloneAt(*tmpl, position, gc::Quat::Identity(), lifetime) : nullptr;
}

CannonBody::CannonBody(gc::Collider* cannon, const gc::Ref<gc::Material>& normal) : cannon_(cannon), normal_(normal) {}

gc::MeshRenderer* CannonBody::Find() {
    gc::Collider* cannon = cannon_.Get();
    gc::Transform* body = cannon ? cannon->transform()->GetChild(0) : nullptr;
    gc::MeshRenderer* r = body ? body->gameObject()->GetComponent<gc::MeshRenderer>() : nullptr;
    if (r && r->HasSlot(kCannonBodySlot)) return r;
    if (!reported_) {
        reported_ = true;
        gc::Log::Error("enemy block: the cannon has no body colour (slot 3 on its first child); only the label flashes");
    }
    return nullptr;
}

void CannonBody::Red() {
    if (gc::MeshRenderer* r = Find()) r->SetColor(kCannonBodySlot, kFlashRed);
}

void CannonBody::Normal() {
    if (gc::MeshRenderer* r = Find()) r->SetColor(kCannonBodySlot, normal_->color);
}

void FreezeAll(gc::Behaviour& block) {
    if (auto* r = block.GetComponent<gc::RigidBody>()) r->SetConstraints(gc::RigidbodyConstraints::FreezeAll);
}

void FreeMoveKeepUpright(gc::Behaviour& block) {
    if (auto* r = block.GetComponent<gc::RigidBody>()) {
        r->SetConstraints(gc::RigidbodyConstraints::None);
        r->SetConstraints(gc::RigidbodyConstraints::FreezeRotation);
    }
}

}  // namespace game::block
