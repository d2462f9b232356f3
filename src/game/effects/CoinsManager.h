#pragma once
// A self-contained coin reward: a pool of coin objects made once, several coins per reward
// spread sideways around the pick-up point, each tweened to the target over a random time, and
// a counter of its own shown in a text label. Nothing in the game calls it.
#include <deque>

#include "platform/core/Engine.h"
#include "platform/tween/Easing.h"
#include "platform/ui/UiText.h"

namespace game {

class CoinsManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "CoinsManager";

    gc::Ref<gc::UiText> coinUIText;                // shows Coins
    gc::Ref<gc::GameObject> animatedCoinTemplate;  // the pooled coin
    gc::Ref<gc::GameObject> target;                // where the coins fly; read on creation
    int maxCoins = 0;                              // pool size
    std::deque<gc::Ref<gc::GameObject>> coinsQueue;  // idle coins, all switched off
    float minAnimDuration = 0;  // 0.5 to 0.9 in the editor
    float maxAnimDuration = 0;  // 0.9 to 2 in the editor
    gc::Easing easeType = gc::easing::kDefault;
    float spread = 0;  // largest sideways offset from the pick-up point
    gc::Vec3 targetPosition;

    void Fields(gc::FieldVisitor& v) override;
    void OnCreate() override;

    int Coins() const { return _c; }
    void SetCoins(int value);

    void AddCoins(gc::Vec3 collectedCoinPosition, int amount) { Animate(collectedCoinPosition, amount); }
    // Sends up to `amount` idle coins; a coin the pool cannot give is neither shown nor counted.
    void Animate(gc::Vec3 collectedCoinPosition, int amount);
    void PrepareCoins();

private:
    void Arrived(gc::Ref<gc::GameObject> coin);
    int _c = 0;
};

}  // namespace game
