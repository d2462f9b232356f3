// What the vehicle does with a pick-up that enters it: freeze, power, triple, split or coin,
// each with a short pop-up above the vehicle, and the timed sequences behind the effects.
#include <cmath>

#include "game/effects/CoinCollect.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/TextLabel3D.h"

namespace game {
namespace {

using Constraints = gc::RigidbodyConstraints;

gc::RigidBody* BodyOf(const gc::Ref<gc::GameObject>& o) {
    gc::GameObject* g = o.Get();
    return g ? g->GetComponent<gc::RigidBody>() : nullptr;
}

// Free to move again, but never to turn.
void Release(gc::RigidBody& rb) {
    rb.SetConstraints(Constraints::None);
    rb.SetConstraints(Constraints::FreezeRotation);
}

void SetFill(const gc::Ref<gc::UiImage>& image, float amount) {
    if (gc::UiImage* i = image.Get()) i->SetFillAmount(amount);
}

void Show(const gc::Ref<gc::GameObject>& o, bool on) {
    if (gc::GameObject* g = o.Get()) g->SetActive(on);
}

// Entry 0 of the boss list, when the level has placed one.
gc::RigidBody* BossBody(const PlayerManager::ObjectList& boss) {
    return boss.empty() ? nullptr : BodyOf(boss.front());
}

gc::Color TowardsWhite(gc::Color from, float u) {
    auto blend = [u](float c) { return c + (1.0f - c) * u; };
    return {blend(from.r), blend(from.g), blend(from.b), blend(from.a)};
}

template <class Enemy>
void SetPowerFlag(bool on) {
    if (Enemy* e = Enemy::instance.Get()) e->flag2 = on;
}

void SetPowerFlags(bool on) {
    SetPowerFlag<EnemyManager>(on);
    SetPowerFlag<SpawnLeft>(on);
    SetPowerFlag<SpawnRight>(on);
    SetPowerFlag<Spawn3>(on);
}

bool IsPickUp(const gc::GameObject& o) {
    for (std::string_view t : {tag::kFreeze, tag::kPowerAmount, tag::kTripleAmount, tag::kCoin, tag::kSplitShot})
        if (o.CompareTag(t)) return true;
    return false;
}

}  // namespace

// A pick-up stays in the scene until the end of the frame, and a collider under the vehicle's
// body (the cannon's) reports it to the vehicle as well: one pick-up must count once.
bool PlayerManager::TakenAlready(gc::GameObject& pickUp) {
    std::erase_if(taken_, [](const ObjectRef& r) { return !r; });
    for (const ObjectRef& r : taken_)
        if (r.Get() == &pickUp) return true;
    taken_.emplace_back(&pickUp);
    return false;
}

void PlayerManager::OnTriggerEntry(gc::Collider& other) {
    gc::GameObject* o = other.gameObject();
    if (!o || !IsPickUp(*o) || TakenAlready(*o)) return;
    gc::Engine& engine = gc::Engine::Current();

    if (o->CompareTag(tag::kFreeze)) {
        StartSequence(seq::kWin);
        StartSequence(Cube());
        ShowPopUp(TimeFreezerUI);
        engine.world().Destroy(o);
    }
    if (o->CompareTag(tag::kPowerAmount)) {
        if (game::StoredInt(key::kLevel) != kNoPowerUpLevel) StartSequence(seq::kCubeDestroy);
        ShowPopUp(powerUpUI);
        engine.world().Destroy(o);
    }
    if (o->CompareTag(tag::kTripleAmount)) {
        StartSequence(seq::kTriple);
        ShowPopUp(doubleShootUI);
        ++multi;
        engine.world().Destroy(o);
    }
    if (o->CompareTag(tag::kCoin)) {
        ShowPopUp(coinUI);
        engine.world().Destroy(o);
        // The fly-to-counter is decoration: without it the coin is still paid.
        if (CoinCollect* fly = coinCollect.Get()) fly->StartCoinMovie(other.transform()->position());
        const int balance = game::StoredInt(key::kCoin);
        gc::StoredSettings::SetInt(key::kCoin, SaturatingAdd(balance, kCoinValue));
        ++goldSayi;
    }
    if (o->CompareTag(tag::kSplitShot)) {
        StartSequence(seq::kSplit);
        ShowPopUp(SplitUI);
        engine.world().Destroy(o);
    }
}

void PlayerManager::ShowPopUp(const ObjectRef& tmpl) {
    const gc::GameObject* t = tmpl.Get();
    gc::GameObject* canvas = WorldSpaceCanvas.Get();
    if (!t || !canvas) return;
    gc::GameObject* popUp = gc::Engine::Current().world().Clone(*t, &canvas->transform());
    popUp->transform().SetPosition(transform()->position() + kPopUpOffset);
    StartSequence(coinUiBehavior(popUp));
}

// Rises by kPopUpRise over 2 s of game time, its text brightening towards white over each
// 0.8 s and snapping back to its own colour, then goes.
gc::Sequence PlayerManager::coinUiBehavior(ObjectRef coinUI) {
    float k = 0;
    gc::GameObject* ui = coinUI.Get();
    if (!ui) co_return;
    const gc::Vec3 start = ui->transform().position();
    const gc::TextLabel3D* label = ui->GetComponentInChildren<gc::TextLabel3D>(true);
    const gc::Color colour0 = label ? label->color : gc::Color::White();
    while ((ui = coinUI.Get())) {
        if (k >= 1) {
            gc::Engine::Current().world().Destroy(ui);
            co_return;
        }
        ui->transform().SetPosition(start + kPopUpRise * gc::Clamp01(k));
        const float u = gc::Clamp01(std::fmod(k, kPopUpFlash) * (1.0f / kPopUpFlash));
        if (auto* text = ui->GetComponentInChildren<gc::TextLabel3D>(true)) text->color = TowardsWhite(colour0, u);
        k += gc::Time::deltaTime() * kPopUpRate;
        co_await gc::EndOfFrame();
    }
}

// The freeze timer: two fills run from 0 to 1 in 2 s; on a boss level the boss stands still
// meanwhile.
gc::Sequence PlayerManager::Win() {
    Show(freezeUi, true);
    float k = 0, j = 0;
    if (IsBossLevel()) {
        if (gc::RigidBody* rb = BossBody(Boss)) rb->SetConstraints(Constraints::FreezeAll);
    }
    while (k < 1 && j < 1) {
        SetFill(image, k);
        SetFill(image1, j);
        co_await gc::EndOfFrame();
        k += gc::Time::deltaTime() * kFreezeRate;
        j += gc::Time::deltaTime() * kFreezeRate;
    }
    SetFill(image, k);
    SetFill(image1, j);
    Show(freezeUi, false);
    if (IsBossLevel()) {
        if (gc::RigidBody* rb = BossBody(Boss)) Release(*rb);
    }
}

gc::Sequence PlayerManager::Cube() {
    for (const ObjectRef& c : cube)
        if (gc::RigidBody* rb = BodyOf(c)) rb->SetConstraints(Constraints::FreezeAll);
    co_await gc::Wait(kFreezeSeconds);
    // The list as it is now: blocks born during the freeze are released too.
    for (const ObjectRef& c : cube)
        if (gc::RigidBody* rb = BodyOf(c)) Release(*rb);
}

// Only the shared instance of each block class gets the fixed damage, not every block.
gc::Sequence PlayerManager::cubeDestroy() {
    SetPowerFlags(true);
    co_await gc::Wait(kPowerSeconds);
    SetPowerFlags(false);
}

gc::Sequence PlayerManager::Triple() {
    isFire = true;
    co_await gc::NextFrame();
}

// Split mode needs two triple pick-ups in this level first.
gc::Sequence PlayerManager::Split() {
    if (multi > 1) isSplipShot = true;
    co_await gc::NextFrame();
}

gc::Sequence PlayerManager::DelayAction(float delayTime) { co_await gc::Wait(delayTime); }

void PlayerManager::DoDelayAction(float delayTime) { StartSequence(DelayAction(delayTime)); }

void PlayerManager::updateWheel(const gc::WheelCollider& col, gc::Transform& trans) {
    gc::Vec3 position;
    gc::Quat rotation;
    col.GetWorldPose(position, rotation);
    trans.SetPosition(position);
    trans.SetRotation(rotation);
}

}  // namespace game
