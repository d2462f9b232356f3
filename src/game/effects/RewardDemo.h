#pragma once
// Sends a reward of `amount` coins through a CoinsManager from its own position every
// `interval` seconds of game time, the first one at once. Nothing in the game calls the coin
// manager, so its sandbox scene carries this.
#include "game/effects/CoinsManager.h"
#include "platform/core/Engine.h"

namespace game {

class RewardDemo : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "RewardDemo";

    gc::Ref<CoinsManager> manager;
    int amount = 5;
    float interval = 2;

    void Fields(gc::FieldVisitor& v) override {
        v("manager", manager);
        v("amount", amount);
        v("interval", interval);
        v.State("sent", sent_);
    }
    void OnFirstFrame() override { StartSequence(Rewards()); }

private:
    gc::Sequence Rewards() {
        for (;;) {
            if (CoinsManager* m = manager.Get()) m->AddCoins(transform()->position(), amount);
            ++sent_;
            co_await gc::Wait(interval);
        }
    }
    int sent_ = 0;  // rewards sent so far
};

}  // namespace game
