#pragma once
// The split gate: once the player holds two or more triple pick-ups, it removes the fast
// "Bullet1" bullets that pass through it (when its isSplit is set). The side pieces that a
// bullet releases at a "Gate" are the bullet's own doing.
#include "platform/core/Engine.h"

namespace game {

class GateManager1 : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "GateManager1";
    static constexpr int kSplitFromMulti = 2;  // removes bullets once multi reaches this

    static inline gc::Instance<GateManager1> instance;

    bool split = false;  // not used
    bool isSplit = false;
    int ammo = 20;  // not used

    void Fields(gc::FieldVisitor& v) override {
        v("split", split);
        v("isSplit", isSplit);
        v("ammo", ammo);
    }
    void OnCreate() override { instance = this; }
    void OnTriggerEntry(gc::Collider& other) override;

private:
    void Entered(gc::Component& other);
};

}  // namespace game
