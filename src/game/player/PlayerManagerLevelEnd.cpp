// The sequences that decide a level: the delayed win tests of normal and boss levels, the
// boss's explosion and drops, the win celebration with its reward, and the fail display.
// A new NormalFight or BossFight begins in every frame and several Finals overlap on a win:
// that is the design. Only the reward is guarded against repetition (money).
#include <string>

#include "game/enemies/Meteor.h"
#include "game/level/UIManager.h"
#include "game/player/OneDecimal.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"

namespace game {
namespace {

void Show(const gc::Ref<gc::GameObject>& o, bool on) {
    if (gc::GameObject* g = o.Get()) g->SetActive(on);
}

void StopSteering() {
    if (SwerveMovement* s = SwerveMovement::instance.Get()) s->swerveSpeed = 0;
}

void SetText(const gc::Ref<gc::UiText>& label, const std::string& text) {
    if (gc::UiText* t = label.Get()) t->text = text;
}

// The maximum goes first so the value is never clamped to the old range.
void SetSlider(const gc::Ref<gc::UiSlider>& slider, float value, float maximum) {
    gc::UiSlider* s = slider.Get();
    if (!s) return;
    s->SetMaxValue(maximum);
    s->SetValue(value);
}

// The share done, in percent; a level with nothing to do (a count of 0) is 0 % done.
float Percent(int done, int of) {
    return of == 0 ? 0.0f : static_cast<float>(done) / static_cast<float>(of) * 100.0f;
}

// Clones `tmpl` and removes the clone `lifetime` seconds later.
void CloneFor(const gc::GameObject* tmpl, gc::Vec3 at, gc::Quat rotation, float lifetime) {
    if (!tmpl) return;
    gc::Engine& engine = gc::Engine::Current();
    engine.world().Destroy(engine.world().Clone(*tmpl, at, rotation), lifetime);
}

const gc::Quat kDropRotation = gc::Quat::Euler({90, 0, 0});

}  // namespace

// Every level requires at least one block: before its set-up has written the count (a fresh
// scene waiting for its start) there is nothing to have won.
bool PlayerManager::AllRequiredDestroyed() const { return dieCube > 0 && destroyCube == dieCube; }

gc::Sequence PlayerManager::NormalFight() {
    if (NormalFightFlag) co_return;
    co_await gc::Wait(kNormalFightDelay);
    UIManager* ui = UIManager::instance.Get();
    if (ui) Show(ui->NextButton, false);
    if (AllRequiredDestroyed() && !levelfinal && !IsBossLevel() && isStart) {
        StartSequence(seq::kFinal);
        StopSteering();
        co_await gc::NextPhysicsStep();
    }
    ui = UIManager::instance.Get();
    if (ui && !IsBossLevel()) SetSlider(ui->LevelName, static_cast<float>(destroyCube), static_cast<float>(dieCube));
}

// Boss entry 0 while it is in play; null when the level has placed no boss (level 5 while it
// waits for its start) or after the boss has exploded.
gc::GameObject* PlayerManager::ActiveBoss() const {
    gc::GameObject* boss = Boss.empty() ? nullptr : Boss.front().Get();
    return boss && boss->activeInHierarchy() ? boss : nullptr;
}

gc::Sequence PlayerManager::BossFight() {
    co_await gc::Wait(kBossFightDelay);
    if (!bossBool) {
        if (IsBossLevel() && ActiveBoss() && pixelSize.empty()) {
            if (!exp) BossExplodes();
            co_await gc::NextFrame();
        }
        if (AllRequiredDestroyed() && IsBossLevel()) {
            StartSequence(seq::kFinal);
            StopSteering();
            co_await gc::NextPhysicsStep();
        }
        UIManager* ui = UIManager::instance.Get();
        if (ui && IsBossLevel() && ActiveBoss()) {
            SetSlider(ui->LevelName, static_cast<float>(bossSize - static_cast<int>(pixelSize.size())),
                      static_cast<float>(bossSize));
        }
    }
    BossDrops();
}

// The boss has lost its last cube: it counts as the level's one block and blows up.
void PlayerManager::BossExplodes() {
    gc::Engine& engine = gc::Engine::Current();
    const gc::Vec3 at = Boss.front()->transform().position();
    ++destroyCube;
    const auto& tagged = engine.world().FindWithTag(tag::kBoss);
    if (!tagged.empty()) tagged.front()->SetActive(false);
    CloneFor(engine.world().LoadResource(resource::kExp), at, gc::Quat::Identity(), kEffectLifetime);
    if (Meteor* meteor = Meteor::instance.Get()) CloneFor(meteor->die.Get(), at, gc::Quat::Identity(), kEffectLifetime);
    exp = true;
}

void PlayerManager::BossDrops() {
    if (!IsBossLevel()) return;
    gc::GameObject* bossRoot = Boss.empty() ? nullptr : Boss.front().Get();
    if (!bossRoot) return;  // every drop lands at the boss
    const bool inPlay = bossRoot->activeInHierarchy();
    const gc::Vec3 at = bossRoot->transform().position();
    const int n = static_cast<int>(pixelSize.size()), b = bossSize;

    auto pickUp = [&](bool& latch, bool due, const ObjectRef& tmpl) {
        if (latch || !due) return;
        CloneFor(tmpl.Get(), at, kDropRotation, kEffectLifetime);
        latch = true;
    };
    auto coins = [&](bool& latch, bool due) {
        if (latch || !due || !inPlay) return;
        CoinDrop(at);
        latch = true;
    };
    pickUp(Deneme2, n < b - 10, TripleUp);
    pickUp(Deneme3, n < b - 50, TripleUp);
    pickUp(Deneme1, n < b - 80, splitObject);
    coins(flag2, n < b);
    coins(flag3, n < b / 3);
    coins(flag4, n < b / 6);
    coins(flag5, n < b / 9);
    coins(flag6, n < b / 12);
}

// A coin and a burst of the boss's cubes. The burst plays once; it goes with the coin, long after
// its particles and its sound are over (the scene is never reloaded between won levels).
void PlayerManager::CoinDrop(gc::Vec3 at) {
    gc::Engine& engine = gc::Engine::Current();
    CloneFor(coin.Get(), at, kDropRotation, kEffectLifetime);
    CloneFor(engine.world().LoadResource(resource::kConsss), at, gc::Quat::Identity(), kEffectLifetime);
}

gc::Sequence PlayerManager::Final() {
    co_await gc::Wait(kCelebrationDelay);
    if (final) {
        levelfinal = NormalFightFlag = bossBool = true;
        co_await gc::Wait(kNextButtonDelay);
    } else {
        Show(confetti, true);
        Show(finalSound, true);
        co_await gc::Wait(kConfettiSeconds);
        final = true;
        if (UIManager* ui = UIManager::instance.Get()) {
            Show(ui->winPanel, true);
            Show(ui->inGame, false);
            // A boss level has no NormalFight to hide the button the last level's win left on:
            // it opens hidden, and shows only once no celebration can decide the level again.
            Show(ui->NextButton, false);
        }
        Show(confetti, false);
        WinCounters();

        for (size_t m = 0; m < finalCoin.size(); ++m) {
            co_await gc::Wait(kCoinPopWait);
            if (gc::GameObject* c = finalCoin[m].Get()) gc::Tween::ScaleTo(c->transform(), kCoinPopScale, kCoinPopSeconds);
            co_await gc::NextPhysicsStep();
        }
        for (size_t m = 0; m < finalCoin.size(); ++m) {
            co_await gc::Wait(kCoinFlightWait);
            gc::GameObject* counter = finalCoinUI.Get();
            if (counter) StepCoinTowards(m, counter->transform().position());
            if (gc::GameObject* c = m < finalCoin.size() ? finalCoin[m].Get() : nullptr)
                gc::Tween::ScaleTo(c->transform(), 0.0f, kCoinShrinkSeconds);
            if (counter) {
                gc::Tween::ScaleTo(counter->transform(), kCounterThrob, kCounterSeconds).OnComplete([self = gc::Ref<PlayerManager>(this)] {
                    if (PlayerManager* pm = self.Get()) pm->FinalCoinUiRest();
                });
            }
            co_await gc::NextPhysicsStep();
        }

        if (!money) {
            const int coins = game::StoredInt(key::kCoin);
            const long long reward = randomsayi + 2LL * game::StoredInt(key::kLevelCount);
            gc::StoredSettings::SetInt(key::kCoin, SaturatingAdd(coins, reward));
            money = true;
        }
        levelfinal = NormalFightFlag = bossBool = true;
        co_await gc::Wait(kNextButtonDelay);
    }

    if (UIManager* ui = UIManager::instance.Get()) Show(ui->NextButton, true);
    for (size_t m = 0; m < finalCoin.size(); ++m) {
        // A coin without a home stays where it is.
        if (m < finalCoinTransform.size()) {
            if (gc::GameObject* home = finalCoinTransform[m].Get()) StepCoinTowards(m, home->transform().position());
        }
        co_await gc::NextPhysicsStep();
    }
}

void PlayerManager::FinalCoinUiRest() {
    if (gc::GameObject* counter = finalCoinUI.Get()) gc::Tween::ScaleTo(counter->transform(), kCounterRest, kCounterSeconds);
}

// The win panel counts up to its figures (only the last number stays in view).
void PlayerManager::WinCounters() {
    UIManager* ui = UIManager::instance.Get();
    if (!ui) return;
    const int blocks = IsBossLevel() ? kBossBoomedCount : destroyCube;
    for (int i = 0; i <= blocks; ++i) SetText(ui->BoomedCount, std::to_string(i));
    for (int i = 0; i < goldSayi; ++i) SetText(ui->MoneyCount, std::to_string(i));
}

// One step of a coin's flight: a fraction of the way that grows with the frame's length.
void PlayerManager::StepCoinTowards(size_t m, gc::Vec3 target) {
    gc::GameObject* c = m < finalCoin.size() ? finalCoin[m].Get() : nullptr;
    if (!c) return;
    const float t = gc::Clamp01(gc::Time::deltaTime() * kCoinFlightEase);
    c->transform().SetPosition(gc::Lerp(c->transform().position(), target, t));
}

// Fills the fail panel of a lost level once per request.
void PlayerManager::FailDisplay() {
    UIManager* ui = UIManager::instance.Get();
    auto show = [&](int done, int of) {
        fail = Percent(done, of);
        isFail = false;
        if (ui) {
            SetText(ui->failYüzde, OneDecimal(fail) + "% Complated");
            SetSlider(ui->failedSlider, of == 0 ? 0.0f : static_cast<float>(done), static_cast<float>(of));
        }
        Show(failSound, true);
    };
    if (!IsBossLevel()) show(destroyCube, dieCube);
    if (isFail && IsBossLevel()) show(bossSize - static_cast<int>(pixelSize.size()), bossSize);
}

}  // namespace game
