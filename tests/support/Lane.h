#pragma once
// Pieces of the lane that the script tests build again and again, made the same way everywhere:
// the vehicle whose state the other scripts read, its pick-up templates, and a multiplier gate.
#include "game/player/PlayerManager.h"
#include "game/projectiles/GateManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/TextLabel3D.h"

namespace game::testing {

// The vehicle's state only: its object stays off, so its script runs nothing and never makes
// itself the shared instance on its own; this does.
inline PlayerManager* IdleVehicle(gc::Engine& engine) {
    gc::GameObject* vehicle = engine.world().CreateObject("Vehicle");
    vehicle->SetActive(false);
    auto* pm = vehicle->AddComponent<PlayerManager>();
    PlayerManager::instance = pm;
    return pm;
}

// The templates the blocks clone from the vehicle: the coin and the three pick-ups.
inline void GiveDropTemplates(gc::Engine& engine, PlayerManager& pm) {
    pm.coin = engine.world().CreateTemplate("coin");
    pm.TripleUp = engine.world().CreateTemplate("TripleUp");
    pm.freeze = engine.world().CreateTemplate("freeze");
    pm.splitObject = engine.world().CreateTemplate("splitObject");
}

// A multiplier gate as the scene has one: the script moves its own object and writes the
// factor on the label of its child "Factor".
inline GateManager* MultiplierGate(gc::Engine& engine, const char* name = "Gate") {
    gc::GameObject* o = engine.world().CreateObject(name);
    auto* gate = o->AddComponent<GateManager>();
    gate->transformGate = o;
    gate->texts = engine.world().CreateObject("Factor", &o->transform())->AddComponent<gc::TextLabel3D>();
    return gate;
}

}  // namespace game::testing
