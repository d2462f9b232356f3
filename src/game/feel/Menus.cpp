/*
 * Runs two overlay panels, one of switches and one of figures. Opening a panel first notes what
 * lies under it, then fills in its labels, then switches it on. Flipping a switch stores the new
 * value and redraws all the rows from the store, so the labels show what was saved. The late frame
 * step compares each open panel's note with the UIManager and closes the panel once the screen
 * beneath it has gone.
 */
#include "game/feel/Menus.h"

#include <string>

#include "game/feel/AppKeys.h"
#include "game/feel/Records.h"
#include "game/feel/Settings.h"
#include "game/feel/Shown.h"
#include "game/level/UIManager.h"

namespace game {
namespace {

void SetText(const Menus::TextRef& label, const std::string& text) {
    if (gc::UiText* t = label.Get()) t->text = text;
}

void Show(const Menus::ObjectRef& o, bool on) {
    if (gc::GameObject* g = o.Get()) g->SetActive(on);
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void Menus::Fields(gc::FieldVisitor& v) {
    v("settingsPanel", settingsPanel);
    v("recordsPanel", recordsPanel);
    v("effectsValue", effectsValue);
    v("musicValue", musicValue);
    v("vibrationValue", vibrationValue);
    v("motionValue", motionValue);
    v("contrastValue", contrastValue);
    v("analyticsValue", analyticsValue);
    v("switches", switches);
    v("bestLevelValue", bestLevelValue);
    v("bossesValue", bossesValue);
    v("coinsValue", coinsValue);
    v("streakValue", streakValue);
    v("fastestValue", fastestValue);
}

void Menus::Bind(gc::Bindings& b) {
    b.Op("OpenSettings", &Menus::OpenSettings);
    b.Op("CloseSettings", &Menus::CloseSettings);
    b.Op("OpenRecords", &Menus::OpenRecords);
    b.Op("CloseRecords", &Menus::CloseRecords);
    b.Op("ToggleEffects", &Menus::ToggleEffects);
    b.Op("ToggleMusic", &Menus::ToggleMusic);
    b.Op("ToggleVibration", &Menus::ToggleVibration);
    b.Op("ToggleMotion", &Menus::ToggleMotion);
    b.Op("ToggleContrast", &Menus::ToggleContrast);
    b.Op("ToggleAnalytics", &Menus::ToggleAnalytics);
}

// Pause is tested first, so it wins if the start screen object is switched on as well. Without a
// UIManager, or with neither screen up, the answer is Nothing, and OnLateFrame then leaves the
// panel open until its close op runs.
Menus::Over Menus::Opener() const {
    UIManager* ui = UIManager::instance.Get();
    if (!ui) return Over::Nothing;
    if (ui->flag1) return Over::Pause;
    if (Shown(ui->gameReady)) return Over::StartScreen;
    return Over::Nothing;
}

void Menus::OpenSettings() {
    // Taken at the moment of opening, since OnLateFrame judges the panel by this note and not by
    // whatever comes up later.
    settingsOver_ = Opener();
    ShowSettings();
    Show(settingsPanel, true);
}

void Menus::CloseSettings() {
    Show(settingsPanel, false);
    // Forgets the opener, so a closed panel holds no stale reason to close when it is next shown.
    settingsOver_ = Over::Nothing;
}

void Menus::OpenRecords() {
    recordsOver_ = Opener();
    ShowRecords();
    Show(recordsPanel, true);
}

void Menus::CloseRecords() {
    Show(recordsPanel, false);
    recordsOver_ = Over::Nothing;
}

void Menus::ShowSettings() {
    // On teal, off grey, not asked yet amber.
    const gc::Color on = gc::Color::Hex(0x26a69a), off = gc::Color::Hex(0x90a4ae), ask = gc::Color::Hex(0xffa000);
    struct Row {
        const TextRef& value;
        const char* text;
        gc::Color colour;
    };
    auto onOff = [&](const TextRef& value, bool state) { return Row{value, OnOff(state), state ? on : off}; };
    // Read once, so that the word and the colour of the last row come from the same answer. 1
    // gives ON, 2 gives OFF and any other value gives ASK.
    const int consent = AppSettings::AnalyticsConsent();
    // The order here must match the order of the switches list in the scene, because the loop
    // below pairs the two by index. A row added in the middle shifts the colours of those after
    // it.
    const Row rows[] = {onOff(effectsValue, AppSettings::Effects()),
                        onOff(musicValue, AppSettings::Music()),
                        onOff(vibrationValue, AppSettings::Vibration()),
                        onOff(motionValue, AppSettings::ReduceMotion()),
                        onOff(contrastValue, AppSettings::HighContrast()),
                        {analyticsValue, consent == 1 ? "ON" : consent == 2 ? "OFF" : "ASK",
                         consent == 1 ? on : consent == 2 ? off : ask}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SetText(rows[i].value, rows[i].text);
        // The list is filled from scene data and may be shorter than the rows; a row without an
        // image still gets its text.
        if (i < switches.size())
            if (gc::UiImage* image = switches[i].Get()) image->color = rows[i].colour;
    }
}

void Menus::ShowRecords() {
    const RecordValues r = RecordBook::Read();
    SetText(bestLevelValue, std::to_string(r.bestLevel));
    SetText(bossesValue, std::to_string(r.bossesBeaten));
    SetText(coinsValue, std::to_string(r.coinsEarned));
    SetText(streakValue, std::to_string(r.longestStreak));
    // Read turns a missing or non-positive time into 0, which is shown as a dash and not as
    // 0:00.0.
    SetText(fastestValue, r.fastestBoss > 0 ? RecordBook::FightTime(r.fastestBoss) : "-");
}

void Menus::Flip(std::string_view key) {
    AppSettings::Toggle(key);
    ShowSettings();
}
void Menus::ToggleEffects() { Flip(appkey::kEffects); }
void Menus::ToggleMusic() { Flip(appkey::kMusic); }
void Menus::ToggleVibration() { Flip(appkey::kVibration); }
void Menus::ToggleMotion() { Flip(appkey::kReduceMotion); }
void Menus::ToggleContrast() { Flip(appkey::kHighContrast); }
// Consent has three states and may be tied to a collector, so it does not go through Flip, which
// only turns a stored value between 0 and 1.
void Menus::ToggleAnalytics() {
    AppSettings::ToggleAnalyticsConsent();
    ShowSettings();
}

void Menus::OnLateFrame() {
    // A panel outlives nothing that opened it: resuming, or the level starting, closes it.
    UIManager* ui = UIManager::instance.Get();
    if (!ui) return;
    // Over::Nothing matches neither half, so such a panel is never gone. A panel opened over Pause
    // closes on the first late frame that finds flag1 false.
    auto gone = [&](Over over) {
        return (over == Over::Pause && !ui->flag1) || (over == Over::StartScreen && !Shown(ui->gameReady));
    };
    if (Shown(settingsPanel) && gone(settingsOver_)) CloseSettings();
    if (Shown(recordsPanel) && gone(recordsOver_)) CloseRecords();
}

}  // namespace game
