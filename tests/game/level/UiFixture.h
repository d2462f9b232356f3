#pragma once
// The game scene's UI built in code: UIManager with every label, panel and marker it drives,
// the start area with inputData, the two gates (hidden, as the scene has them), the vehicle's
// state, a tween system and a fresh in-memory store. Frames run at 1/60 s real time and time
// scale 1.2 (0.02 s of game time each).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/level/inputData.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"
#include "game/projectiles/GateManager.h"
#include "game/projectiles/GateManager1.h"
#include "game/state/stored_progress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/store/Progression.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "support/Lane.h"

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60;
inline constexpr gc::Vec3 kPanelHome{0, -854, 0};  // the upgrade panel's scene position

class UiTest : public ::testing::Test {
protected:
    gc::RecordingSink events;
    gc::Engine engine;
    gc::TweenSystem tweens{engine};
    PlayerManager* pm = nullptr;
    SwerveMovement* swerve = nullptr;
    gc::GameObject* ui = nullptr;
    UIManager* uim = nullptr;
    gc::GameObject* tapArea = nullptr;
    gc::GameObject* gate0 = nullptr;
    gc::GameObject* gate1 = nullptr;

    UiTest() {
        engine.SetService<gc::ProgressionSink>(&events);
        engine.time().timeScale = 1.2f;
        BuildScene();
    }

    void BuildScene() {
        // Only the vehicle's state is used: its script stays inactive and runs nothing.
        pm = IdleVehicle(engine);
        swerve = pm->gameObject()->AddComponent<SwerveMovement>();
        SwerveMovement::instance = swerve;
        pm->handle = engine.world().CreateObject("handle");
        pm->failSound = engine.world().CreateObject("failSound");
        pm->finalSound = engine.world().CreateObject("finalSound");

        // The level content itself is not under test: the level manager has no templates.
        engine.world().CreateObject("LevelManager")->AddComponent<LevelManager>();

        gate0 = MultiplierGate(engine, "MultiplierGate")->gameObject();
        gate0->SetActive(false);
        gate1 = engine.world().CreateObject("SplitGate");
        gate1->SetTag("Gate");
        gate1->AddComponent<GateManager1>()->isSplit = true;
        gate1->SetActive(false);

        ui = engine.world().CreateObject("Canvas");
        uim = ui->AddComponent<UIManager>();
        uim->gemText = Text("gemText", "0");
        uim->gemText1 = Text("gemText1", "0");
        uim->winPanel = Object("winPanel", false);
        uim->failPanel = Object("failPanel", false);
        uim->inGame = Object("inGame", true);
        uim->updateObject = Object("updateObject", true);
        uim->increments = Object("increments", true);
        uim->increments->transform().SetLocalPosition(kPanelHome);
        uim->armorCoinText = Text("armorCoinText", "0", uim->increments.Get());
        uim->armorText = Text("armorText", "", uim->increments.Get());
        uim->powerCoinText = Text("powerCoinText", "0", uim->increments.Get());
        uim->powerText = Text("powerText", "", uim->increments.Get());
        uim->staminaCoinText = Text("staminaCoinText", "0", uim->increments.Get());
        uim->staminaText = Text("staminaText", "", uim->increments.Get());
        for (const char* n : {"lockArmor", "lockPower", "lockStamina"}) uim->lockedButton.push_back(Object(n, false));
        uim->LevelName = Slider("LevelName");
        uim->failedSlider = Slider("failedSlider");
        uim->BoomedCount = Text("BoomedCount", "0");
        uim->MoneyCount = Text("MoneyCount", "0");
        uim->failYüzde = Text("failYüzde", "");
        uim->gameReady = Object("gameReady", true);
        tapArea = engine.world().CreateObject("TapArea", &uim->gameReady->transform());
        tapArea->AddComponent<inputData>();
        uim->NextButton = Object("NextButton", false);
        uim->gate = {gate0, gate1};
        uim->levelFirst = Text("levelFirst", "");
        uim->levelFinal = Text("levelFinal", "");
        uim->levelFailed1 = Text("levelFailed1", "");
        uim->levelFailed2 = Text("levelFailed2", "");
        uim->levelPaused = Object("levelPaused", false);
        uim->soundOn = Object("soundOn", true);
        uim->soundOff = Object("soundOff", false);
        uim->loadingUI = Object("loadingUI", false);
    }

    gc::GameObject* Object(const char* name, bool active, gc::GameObject* parent = nullptr) {
        gc::GameObject* o = engine.world().CreateObject(name, parent ? &parent->transform() : &ui->transform());
        o->SetActive(active);
        return o;
    }
    gc::UiText* Text(const char* name, const char* text, gc::GameObject* parent = nullptr) {
        auto* t = Object(name, true, parent)->AddComponent<gc::UiText>();
        t->text = text;
        return t;
    }
    gc::UiSlider* Slider(const char* name) { return Object(name, true)->AddComponent<gc::UiSlider>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // A press on the start area, which lies on the start overlay.
    void Tap() {
        uim->gameReady->SetActive(true);
        engine.DeliverPointer(*tapArea, true);
    }

    // The level-start events sent so far.
    int StartEvents() {
        int n = 0;
        for (const auto& e : events.Events()) n += e.status == gc::ProgressionStatus::Start ? 1 : 0;
        return n;
    }
    GateManager& Gate() { return *GateManager::instance; }
    int ArmedFactors() { return int{Gate().x3} + int{Gate().x4} + int{Gate().x5}; }
    // As in a game that has shown both gates in an earlier level: their scripts have run.
    void GatesShownBefore() {
        gate0->SetActive(true);
        gate1->SetActive(true);
        Frames(1);
        gate0->SetActive(false);
        gate1->SetActive(false);
    }
    bool Locked(int i) { return uim->lockedButton[static_cast<size_t>(i)]->activeSelf(); }
    float PanelY() { return uim->increments->transform().localPosition().y; }
};

}  // namespace game::testing
