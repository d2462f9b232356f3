/*
 * Runs a coin reward from a fixed pool. OnCreate notes the target's position and fills the queue
 * with inactive clones; Animate takes coins from the front and tweens them, and Arrived puts each
 * back and raises the counter. The count therefore grows as coins land, not when the reward is
 * given.
 */
#include "game/effects/CoinsManager.h"

#include <string>

#include "platform/tween/Tween.h"

namespace game {
namespace {

const gc::EnumNames& EasingNames() {
    static const gc::EnumNames names = [] {
        gc::EnumNames n;
        // The bound is inclusive and assumes the easings run without gaps from 0 to SineInOut; one
        // added after it would have no name here.
        for (int i = 0; i <= static_cast<int>(gc::Easing::SineInOut); ++i)
            n.values.emplace_back(gc::easing::Name(static_cast<gc::Easing>(i)), i);
        return n;
    }();
    return names;
}

}  // namespace

void CoinsManager::Fields(gc::FieldVisitor& v) {
    v("coinUIText", coinUIText);
    v.Asset("animatedCoinTemplate", animatedCoinTemplate);
    v("target", target);
    v("maxCoins", maxCoins);
    v("minAnimDuration", minAnimDuration);
    v("maxAnimDuration", maxAnimDuration);
    v.Enum("easeType", easeType, EasingNames());
    v("spread", spread);
}

void CoinsManager::OnCreate() {
    // Copied once, so a target that moves later does not redirect the coins.
    if (const gc::GameObject* t = target.Get()) targetPosition = t->transform().position();
    PrepareCoins();
}

void CoinsManager::SetCoins(int value) {
    _c = value;
    if (gc::UiText* label = coinUIText.Get()) label->text = std::to_string(value);
}

void CoinsManager::PrepareCoins() {
    const gc::GameObject* tmpl = animatedCoinTemplate.Get();
    if (!tmpl) return;
    gc::Engine& engine = gc::Engine::Current();
    for (int i = 0; i < maxCoins; ++i) {
        gc::GameObject* coin = engine.world().Clone(*tmpl, tmpl->transform().position(), tmpl->transform().rotation());
        coin->transform().SetParent(transform(), true);
        coin->SetActive(false);
        coinsQueue.emplace_back(coin);
    }
}

void CoinsManager::Animate(gc::Vec3 collectedCoinPosition, int amount) {
    // With 3 idle coins and an amount of 5, three fly and the other two turns pass without effect.
    for (int i = 0; i < amount; ++i) {
        if (coinsQueue.empty()) continue;
        gc::Ref<gc::GameObject> ref = coinsQueue.front();
        coinsQueue.pop_front();
        gc::GameObject* coin = ref.Get();
        if (!coin) continue;  // destroyed while idle: the pool is one smaller
        coin->SetActive(true);
        const float offset = gc::Random::Range(-spread, spread);
        coin->transform().SetPosition(collectedCoinPosition + gc::Vec3{offset, 0, 0});
        const float duration = gc::Random::Range(minAnimDuration, maxAnimDuration);
        // The flight outlasts this call, so the callback holds references and checks the manager
        // before using it.
        gc::Tween::Move(coin->transform(), targetPosition, duration).Ease(easeType).OnComplete([self = gc::Ref<CoinsManager>(this), ref] {
            if (CoinsManager* m = self.Get()) m->Arrived(ref);
        });
    }
}

void CoinsManager::Arrived(gc::Ref<gc::GameObject> coin) {
    if (gc::GameObject* c = coin.Get()) {
        c->SetActive(false);
        coinsQueue.push_back(coin);
    }
    // Outside the check above: a coin that is gone by now still counts, though it does not rejoin
    // the pool.
    SetCoins(Coins() + 1);
}

}  // namespace game
