/*
 * Reads and flips the player's switches straight from StoredSettings, keeping no copy here, so a
 * getter sees the latest stored value. Reads and Toggle share one fallback for a key never stored.
 */
#include "feel/Settings.h"

#include "feel/AppKeys.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

using gc::StoredSettings;

// A switch never set is on for these, off for the others.
bool DefaultsOn(std::string_view key) {
    return key == appkey::kEffects || key == appkey::kMusic || key == appkey::kVibration;
}
bool Read(std::string_view key) { return StoredSettings::HasKey(key) ? StoredSettings::GetInt(key) != 0 : DefaultsOn(key); }

}  // namespace

bool AppSettings::Effects() { return Read(appkey::kEffects); }
bool AppSettings::Music() { return Read(appkey::kMusic); }
bool AppSettings::Vibration() { return Read(appkey::kVibration); }
bool AppSettings::ReduceMotion() { return Read(appkey::kReduceMotion); }
bool AppSettings::HighContrast() { return Read(appkey::kHighContrast); }
int AppSettings::AnalyticsConsent() { return StoredSettings::GetInt(appkey::kAnalyticsConsent); }

bool AppSettings::Toggle(std::string_view key) {
    // With music never stored, Read gives true, so the first toggle stores 0 and returns false.
    const bool on = !Read(key);
    StoredSettings::SetInt(key, on ? 1 : 0);
    return on;
}

int AppSettings::ToggleAnalyticsConsent() {
    // Only 1 leads to 2; anything else becomes 1, so repeated calls alternate.
    const int next = AnalyticsConsent() == 1 ? 2 : 1;
    StoredSettings::SetInt(appkey::kAnalyticsConsent, next);
    return next;
}

}  // namespace game
