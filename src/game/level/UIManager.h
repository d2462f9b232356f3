#pragma once
// The game scene's UI: level numbers, coin balance, the upgrade shop's prices and lock
// markers, the scene check on the first frame, and the button operations (start the level,
// pause, mute, close the upgrade window). Other scripts reach the panels and labels through
// UIManager::instance.
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace game {

class UIManager : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "UIManager";
    using ObjectRef = gc::Ref<gc::GameObject>;
    using TextRef = gc::Ref<gc::UiText>;
    using SliderRef = gc::Ref<gc::UiSlider>;

    static constexpr float kPanelSlide = 854;         // upgrade panel travel, UI units
    static constexpr float kPanelSlideSeconds = 0.5f;
    static constexpr float kPlayTimeScale = 1.2f;     // the game's normal pace
    static constexpr int kPriceStep = 3;              // each purchase raises the price by this
    static constexpr float kFastestFireRate = 0.09f;  // Armor stops once the fire rate is at or below
    static constexpr gc::Vec3 kVehicleHome{0, 1.8f, 0};

    static inline gc::Instance<UIManager> instance;

    TextRef gemText;   // coin balance
    TextRef gemText1;  // second coin balance
    ObjectRef winPanel;
    ObjectRef failPanel;
    ObjectRef inGame;        // the in-level interface
    ObjectRef updateObject;  // the upgrade window closed by upgradeKapa
    TextRef armorCoinText;   // Armor price; also where armorX is read from
    TextRef armorText;       // Armor value ("ArmorText")
    int armorX = 0;          // Armor price parsed from its label
    TextRef powerCoinText;
    TextRef powerText;
    int powerX = 0;
    TextRef staminaCoinText;
    TextRef staminaText;
    int staminaX = 0;
    std::vector<ObjectRef> lockedButton;  // Armor, Power, Stamina lock markers
    ObjectRef increments;  // the upgrade panel that slides in before a level
    bool flag1 = false;    // paused
    SliderRef LevelName;   // level progress
    SliderRef failedSlider;
    TextRef BoomedCount;
    TextRef MoneyCount;
    TextRef failYüzde;
    ObjectRef gameReady;   // the start overlay
    ObjectRef NextButton;
    std::vector<ObjectRef> gate;  // 0: the multiplier gate, 1: the split gate
    TextRef levelFirst;    // current level
    TextRef levelFinal;    // next level
    TextRef levelFailed1;  // current level, fail panel
    TextRef levelFailed2;  // next level, fail panel
    ObjectRef levelPaused;
    ObjectRef soundOn;
    ObjectRef soundOff;
    bool flag3 = false;  // muted
    ObjectRef loadingUI;  // the level-1 loading overlay

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;

    // Button operations.
    void GameReady();
    void StopPause();
    void Sound();
    void upgradeKapa();
    // The upgrade shop: each purchase pays the price, raises it by 3 and applies the upgrade.
    void ArmorUpgrade();
    void PowerUpgrade();
    void StaminaUpgrade();
    // After a decided level: on to the next one in the same scene, or the same one again.
    void NextLevel();
    void Retry();

    // Starts building the level's content (from level 2 on).
    static void StartLevelContent();
    // Slides the upgrade panel by dy over half a second (up into view, or down out of it).
    void SlideIncrements(float dy);

private:
    // Pays for a purchase; false (nothing changes) when the balance is below the price.
    static bool Pay(std::string_view priceKey);
    // Steps 2-6 of a purchase: the new price, count and value text, shown on the labels.
    void RaiseUpgrade(int& price, std::string_view priceKey, std::string_view countKey, float countStep,
                      std::string_view textKey, const char* suffix, const TextRef& priceLabel,
                      const TextRef& valueLabel);
    void WriteLevelLabels(int current);
    void ShowCoins();
    void RefreshPrices();
    void RefreshLocks();
    void SeedShop();

    gc::Tween slide_;         // the panel slide under way, if any
    gc::Vec3 slideTarget_;    // where it is heading
};

}  // namespace game
