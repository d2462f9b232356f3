#pragma once
// A falling block: a body with a box, health that bullets take away, and a generation that
// decides whether it splits in two when its health runs out.
#include "StormCounters.h"
#include "StormRules.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/store/StoredSettings.h"

namespace gc::storm {

class StormManager;

class StormBlock : public Behaviour {
public:
    static constexpr const char* kTypeName = "StormBlock";
    int health = kHealth0;
    int generation = 0;
    Ref<RigidBody> body;

    void Fields(FieldVisitor& v) override {
        v("health", health);
        v("generation", generation);
        v("body", body);
    }

    void OnCreate() override;  // defined with the manager, which it splits through
    // A tuning value, read every frame as the game's scripts read theirs.
    void OnFrame() override { damage_ = StoredSettings::GetInt("damage"); }

    bool dead() const { return dead_; }
    // A bullet started touching this live block.
    void TakeHit();

private:
    int damage_ = 1;
    bool dead_ = false;
    StormManager* manager_ = nullptr;
    StormCounters* counters_ = nullptr;
};

}  // namespace gc::storm
