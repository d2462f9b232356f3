#pragma once
// The settings screen and the records card: opened from the start screen or the pause screen,
// each over what opened it, and closed again when that goes away (the level starts, the game
// resumes). The switches are stored at once (AppSettings); FeelDirector applies them.
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace game {

class Menus : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Menus";
    static inline gc::Instance<Menus> instance;
    using ObjectRef = gc::Ref<gc::GameObject>;
    using TextRef = gc::Ref<gc::UiText>;

    ObjectRef settingsPanel;
    ObjectRef recordsPanel;
    // The switches' value labels.
    TextRef effectsValue, musicValue, vibrationValue, motionValue, contrastValue, analyticsValue;
    // The switches themselves, in the same order: coloured by their state.
    std::vector<gc::Ref<gc::UiImage>> switches;
    // The records card's figures.
    TextRef bestLevelValue, bossesValue, coinsValue, streakValue, fastestValue;

    void Fields(gc::FieldVisitor& v) override;
    void Bind(gc::Bindings& b) override;
    void OnCreate() override { instance = this; }
    void OnLateFrame() override;

    void OpenSettings();
    void CloseSettings();
    void OpenRecords();
    void CloseRecords();
    void ToggleEffects();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleMotion();
    void ToggleContrast();
    void ToggleAnalytics();

    void ShowSettings();
    void ShowRecords();

private:
    // What was on screen when a panel opened: it closes once that is gone.
    enum class Over { Nothing, StartScreen, Pause };
    Over Opener() const;
    void Flip(std::string_view key);  // a switch of AppSettings::Toggle, shown at once
    Over settingsOver_ = Over::Nothing, recordsOver_ = Over::Nothing;
};

}  // namespace game
