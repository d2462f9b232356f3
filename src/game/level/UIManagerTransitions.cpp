#include <algorithm>
#include <string>

#include "game/level/Analytics.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"
#include "game/projectiles/GateManager.h"
#include "game/state/stored_progress.h"

#include "platform/audio/AudioSystem.h"


namespace game {
namespace {

int LevelCount() { return game::StoredInt(key::kLevelCount); }

constexpr float kSteeringSpeed = 0.4f;  // the steering speed a new level starts with

}  // namespace

void UIManager::NextLevel() {
    SlideIncrements(kPanelSlide);
    inGame->SetActive(true);
    winPanel->SetActive(false);
    gc::GameObject& first = *gate.at(0);
    if (first.activeSelf()) GateManager::instance->GateFalse();
    PlayerManager& pm = *PlayerManager::instance;
    pm.tripleBool = false;
    pm.tripleBool1 = false;
    pm.splitBool = false;
    first.SetActive(false);
    gate.at(1)->SetActive(false);
    pm.failSound->SetActive(false);
    pm.finalSound->SetActive(false);
    // Written before the level advances, so they show the level about to be played.
    levelFinal->text = std::to_string(LevelCount() + 2);
    levelFirst->text = std::to_string(LevelCount() + 1);
    levelFailed2->text = std::to_string(LevelCount() + 2);
    levelFailed1->text = std::to_string(LevelCount() + 1);
    LevelManager::instance->ChangeBg();
    LevelName->SetValue(0);
    Analytics::LevelCompleted(LevelCount(), 0);
    pm.Deneme1 = pm.Deneme2 = pm.Deneme3 = false;
    pm.nflag = pm.mflag = false;
    pm.flag2 = pm.flag3 = pm.flag4 = pm.flag5 = pm.flag6 = false;
    if (pm.final) {
        pm.isSplipShot = false;
        pm.isFire = false;
        pm.gameObject()->transform().SetPosition(kVehicleHome);
        // The last playable level stays the last: one more would read as level 1 again.
        gc::StoredSettings::SetInt(key::kLevelCount, std::min(LevelCount() + 1, kMaxLevelCount));
        pm.isStart = false;
        pm.ınc = false;
        pm.handle->SetActive(true);
        pm.isCube = false;
        pm.destroyCube = 0;
        pm.levelfinal = false;
        pm.final = false;
        SwerveMovement::instance->swerveSpeed = kSteeringSpeed;
        gameReady->SetActive(true);
        // An exploded boss is never shown again; the scene lives on through every won level.
        for (const ObjectRef& boss : pm.Boss) {
            gc::GameObject* b = boss.Get();
            if (b && !b->activeSelf()) gc::Engine::Current().world().Destroy(b);
        }
    }
    gc::StoredSettings::SetInt(key::kLevelPower, SaturatingAdd(game::StoredInt(key::kLevelPower), kLevelPowerStep));
}

void UIManager::Retry() {
    gc::Time::SetTimeScale(1);
    gc::AudioListener::SetVolume(1);
    gc::Engine& engine = gc::Engine::Current();
    engine.scenes().Load(engine.scenes().activeIndex());
    Analytics::LevelFailed(LevelCount(), 0);
}

}  // namespace game
