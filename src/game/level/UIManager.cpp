/*
 * Keeps the level scene's labels, shop locks and panels in step with the stored progress. Storage
 * holds the coin balance and the prices: OnFrame parses the price labels into armorX, powerX and
 * staminaX, sets the locks from them and then rewrites the labels from storage, so the lock test
 * works on text written earlier. GameReady begins a level by resetting PlayerManager and choosing
 * gates from the level number. It needs the PlayerManager and LevelManager instances, and
 * GateManager's once its gate is shown.
 */
#include "game/level/UIManager.h"

#include <charconv>
#include <string>

#include "game/level/LevelManager.h"
#include "game/player/PlayerManager.h"
#include "game/projectiles/GateManager.h"
#include "game/state/stored_progress.h"

#include "platform/audio/AudioSystem.h"

namespace game {
namespace {

int LevelCount() { return game::StoredInt(key::kLevelCount); }
int Coins() { return game::StoredInt(key::kCoin); }

// A price label's text as a whole number; surrounding blanks and a leading '+' are accepted,
// anything else (empty, "12a", out of range) is not.
bool ParsePrice(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(" \t") + 1;
    // from_chars accepts no leading '+', so it is stepped over here: for " +12 " b moves from 1 to
    // 2 and 12 is read. A '+' in front of '-' stays and makes the parse fail, so "+-5" is refused
    // and not read as -5.
    if (text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // Both tests are needed: "12a" yields 12 without an error but stops before the end, while a
    // number too large for int reaches the end with an error. Either way out keeps its old value,
    // which RefreshPrices relies on.
    if (ec != std::errc() || end != text.data() + e) return false;
    out = value;
    return true;
}

void SeedUpgrade(std::string_view price, int priceSeed, const UIManager::TextRef& priceLabel,
                 std::string_view text, std::string_view textSeed, const UIManager::TextRef& textLabel) {
    SeedInt(price, priceSeed);
    // The label takes what storage holds and not the seed, so a price raised by a purchase is what
    // shows.
    priceLabel->text = std::to_string(game::StoredInt(price));
    SeedString(text, textSeed);
    textLabel->text = gc::StoredSettings::GetString(text);
}

}  // namespace

// slide_ and slideTarget_ are left out: they describe a slide in motion and are set by
// SlideIncrements.
void UIManager::Fields(gc::FieldVisitor& v) {
    v("gemText", gemText);
    v("gemText1", gemText1);
    v("winPanel", winPanel);
    v("failPanel", failPanel);
    v("inGame", inGame);
    v("updateObject", updateObject);
    v("armorCoinText", armorCoinText);
    v("armorText", armorText);
    v("armorX", armorX);
    v("powerCoinText", powerCoinText);
    v("powerText", powerText);
    v("powerX", powerX);
    v("staminaCoinText", staminaCoinText);
    v("staminaText", staminaText);
    v("staminaX", staminaX);
    v("lockedButton", lockedButton);
    v("increments", increments);
    v("flag1", flag1);
    v("LevelName", LevelName);
    v("failedSlider", failedSlider);
    v("BoomedCount", BoomedCount);
    v("MoneyCount", MoneyCount);
    v("failYüzde", failYüzde);
    v("gameReady", gameReady);
    v("NextButton", NextButton);
    v("gate", gate);
    v("levelFirst", levelFirst);
    v("levelFinal", levelFinal);
    v("levelFailed1", levelFailed1);
    v("levelFailed2", levelFailed2);
    v("levelPaused", levelPaused);
    v("soundOn", soundOn);
    v("soundOff", soundOff);
    v("flag3", flag3);
    v("loadingUI", loadingUI);
}

void UIManager::Bind(gc::Bindings& b) {
    b.Op("GameReady", &UIManager::GameReady);
    b.Op("StopPause", &UIManager::StopPause);
    b.Op("Sound", &UIManager::Sound);
    b.Op("upgradeKapa", &UIManager::upgradeKapa);
    b.Op("ArmorUpgrade", &UIManager::ArmorUpgrade);
    b.Op("PowerUpgrade", &UIManager::PowerUpgrade);
    b.Op("StaminaUpgrade", &UIManager::StaminaUpgrade);
    b.Op("NextLevel", &UIManager::NextLevel);
    b.Op("Retry", &UIManager::Retry);
}

void UIManager::OnCreate() { instance = this; }

void UIManager::OnFirstFrame() {
    WriteLevelLabels(LevelCount());
    // GameReady and inputData move the panel back down by the same distance under the same level
    // test. The conditions must stay paired, or the panel ends up one slide away from its place.
    if (LevelCount() != 1) SlideIncrements(kPanelSlide);
    if (LevelCount() == 1) {
        loadingUI->SetActive(true);
        inGame->SetActive(false);
    }
    // Make sure the game scene is the one running.
    SeedLevel();
    gc::Engine& engine = gc::Engine::Current();
    const int level = game::StoredInt(key::kLevel);
    // The range test keeps an index past the last built scene from being loaded. The activeIndex
    // test keeps a scene that is already running from loading itself again on its first frame.
    if (level < engine.scenes().countInBuild() && engine.scenes().activeIndex() != level) engine.scenes().Load(level);
    ShowCoins();
}

void UIManager::OnFrame() {
    RefreshPrices();
    RefreshLocks();
    SeedShop();
}

void UIManager::OnLateFrame() { ShowCoins(); }

void UIManager::WriteLevelLabels(int current) {
    levelFirst->text = std::to_string(current);
    levelFinal->text = std::to_string(current + 1);
    levelFailed1->text = std::to_string(current);
    levelFailed2->text = std::to_string(current + 1);
}

void UIManager::ShowCoins() {
    gemText->text = std::to_string(Coins());
    gemText1->text = std::to_string(Coins());
}

void UIManager::RefreshPrices() {
    // A label that does not read as a number keeps the price last read from it.
    ParsePrice(armorCoinText->text, armorX);
    ParsePrice(powerCoinText->text, powerX);
    ParsePrice(staminaCoinText->text, staminaX);
}

void UIManager::RefreshLocks() {
    const int prices[] = {armorX, powerX, staminaX};
    // A price equal to the balance hides the marker: with 50 coins a price of 50 is open and 51 is
    // locked. The order of prices must match lockedButton, which needs at least three entries
    // because at() throws past the end.
    for (int i = 0; i < 3; ++i) lockedButton.at(static_cast<size_t>(i))->SetActive(prices[i] > Coins());
}

void UIManager::SeedShop() {
    SeedUpgrade(key::kArmor, key::kArmorSeed, armorCoinText, key::kArmorText, key::kArmorTextSeed, armorText);
    SeedUpgrade(key::kPower, key::kPowerSeed, powerCoinText, key::kPowerText, key::kPowerTextSeed, powerText);
    SeedUpgrade(key::kStamina, key::kStaminaSeed, staminaCoinText, key::kStaminaText, key::kStaminaTextSeed,
                staminaText);
    SeedInt(key::kArmor, key::kArmorSeed);
    SeedInt(key::kPower, key::kPowerSeed);
    SeedInt(key::kStamina, key::kStaminaSeed);
    // The counts have no label of their own, so they are only seeded here; RaiseUpgrade adds to
    // them and builds the value text from the result.
    SeedFloat(key::kArmorCount, key::kArmorCountSeed);
    SeedFloat(key::kPowerCount, key::kPowerCountSeed);
    SeedFloat(key::kStaminaCount, key::kStaminaCountSeed);
}

void UIManager::SlideIncrements(float dy) {
    gc::Transform& t = increments->transform();
    // A slide that starts while another is under way goes on from where that one was heading,
    // so a quick tap after the panel began sliding in still leaves it exactly out of view.
    gc::Vec3 from = t.localPosition();
    // Say the panel rests at y 0 and is heading for 854 when a tap comes at 400: the new target is
    // 854 - 854 = 0, where starting from 400 would give -454. The old tween is killed so that two
    // do not move the panel at once.
    if (slide_.IsActive()) {
        from = slideTarget_;
        slide_.Kill();
    }
    slideTarget_ = {from.x, from.y + dy, from.z};
    slide_ = gc::Tween::MoveLocal(t, slideTarget_, kPanelSlideSeconds);
}

void UIManager::StartLevelContent() {
    LevelManager::instance->UltimateNexter();
}

void UIManager::GameReady() {
    PlayerManager& pm = *PlayerManager::instance;
    gc::GameObject& first = *gate.at(0);
    // A hidden gate may never have been created yet, so the gate is reached only once shown.
    if (first.activeSelf()) GateManager::instance->GateFalse();
    pm.NormalFightFlag = false;
    pm.multi = 0;
    pm.isStart = true;
    pm.destroyCube = 0;
    // The level tests are independent: 6 passes this one, 7 passes the next and 21 passes both.
    // The gate is shown before GateManager::instance is used, since the instance may not exist
    // until then.
    if (LevelCount() % 3 == 0) {
        first.SetActive(true);
        GateManager::instance->RandomGate();
        GateManager::instance->RandomPosition();
    }
    if (LevelCount() % 7 == 0) gate.at(1)->SetActive(true);
    if (IsBossLevel(LevelCount())) {
        first.SetActive(true);
        GateManager::instance->GateFalse();
    }
    if (LevelCount() != 1) SlideIncrements(-kPanelSlide);
    gameReady->SetActive(false);
    if (LevelCount() != 1 && PlayerManager::instance->isStart) StartLevelContent();
}

void UIManager::StopPause() {
    if (!flag1) {
        levelPaused->SetActive(true);
        gc::Time::SetTimeScale(0);
        flag1 = true;
        inGame->SetActive(false);
    } else {
        levelPaused->SetActive(false);
        // Resuming sets the fixed pace and does not restore whatever scale was running before the
        // pause.
        gc::Time::SetTimeScale(kPlayTimeScale);
        inGame->SetActive(true);
        flag1 = false;
    }
}

void UIManager::Sound() {
    // flag3 records what the last call left, so it has to change together with the volume and the
    // two icons. Starting from false, the first press mutes.
    if (flag3) {
        gc::AudioListener::SetVolume(1);
        soundOn->SetActive(true);
        soundOff->SetActive(false);
        flag3 = false;
    } else {
        gc::AudioListener::SetVolume(0);
        soundOn->SetActive(false);
        soundOff->SetActive(true);
        flag3 = true;
    }
}

void UIManager::upgradeKapa() {
    updateObject->SetActive(false);
    inGame->SetActive(true);
}

}  // namespace game
