/*
 * Turns a press on the start area into the start of a level. It resets the round's state in
 * PlayerManager, slides the upgrade panel away, hides the start overlay and, from level 2 on, has
 * the level content built before the gates are picked by level number.
 */
#include "game/level/inputData.h"

#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/projectiles/GateManager.h"
#include "game/state/stored_progress.h"

namespace game {
namespace {

int LevelCount() { return game::StoredInt(key::kLevelCount); }

// Shows the multiplier gate somewhere on the lane with a fresh factor.
void ShowMultiplierGate(gc::GameObject& gate) {
    // Activation has to come first: GateManager::instance may not exist while the gate has never
    // been shown.
    gate.SetActive(true);
    GateManager::instance->RandomPosition();
    GateManager::instance->RandomGate();
}

}  // namespace

void inputData::OnPointerPress() {
    UIManager& ui = *UIManager::instance;
    gc::GameObject& first = *ui.gate.at(0);

    PlayerManager::instance->exp = false;
    // For the same reason the four flags are cleared only while the gate is active.
    if (first.activeSelf()) {
        GateManager& gm = *GateManager::instance;
        gm.x5 = false;
        gm.x4 = false;
        gm.x3 = false;
        gm.x2 = false;
    }
    PlayerManager& pm = *PlayerManager::instance;
    pm.bossBool = false;
    pm.NormalFightFlag = false;
    pm.multi = 0;
    pm.isStart = true;
    pm.destroyCube = 0;
    if (LevelCount() != 1) ui.SlideIncrements(-UIManager::kPanelSlide);
    ui.gameReady->SetActive(false);
    if (LevelCount() != 1 && pm.isStart) UIManager::StartLevelContent();
    // Independent tests: level 15 draws the multiplier twice, level 35 shows both gates.
    if (LevelCount() % 7 == 0) ui.gate.at(1)->SetActive(true);
    if (LevelCount() % 3 == 0) ShowMultiplierGate(first);
    if (IsBossLevel(LevelCount())) ShowMultiplierGate(first);
    pm.money = false;
    pm.pixelSizeBool = false;
}

}  // namespace game
