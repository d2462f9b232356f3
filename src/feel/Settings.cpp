#include "feel/Settings.h"

#include "feel/AppKeys.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

using gc::StoredSettings;

bool OnByDefault(std::string_view key) { return !StoredSettings::HasKey(key) || StoredSettings::GetInt(key) != 0; }
bool OffByDefault(std::string_view key) { return StoredSettings::GetInt(key) != 0; }
bool DefaultsOn(std::string_view key) {
    return key == appkey::kEffects || key == appkey::kMusic || key == appkey::kVibration;
}

}  // namespace

bool AppSettings::Effects() { return OnByDefault(appkey::kEffects); }
bool AppSettings::Music() { return OnByDefault(appkey::kMusic); }
bool AppSettings::Vibration() { return OnByDefault(appkey::kVibration); }
bool AppSettings::ReduceMotion() { return OffByDefault(appkey::kReduceMotion); }
bool AppSettings::HighContrast() { return OffByDefault(appkey::kHighContrast); }
int AppSettings::AnalyticsConsent() { return StoredSettings::GetInt(appkey::kAnalyticsConsent); }

bool AppSettings::Toggle(std::string_view key) {
    const bool on = !(DefaultsOn(key) ? OnByDefault(key) : OffByDefault(key));
    StoredSettings::SetInt(key, on ? 1 : 0);
    return on;
}

int AppSettings::ToggleAnalyticsConsent() {
    const int next = AnalyticsConsent() == 1 ? 2 : 1;
    StoredSettings::SetInt(appkey::kAnalyticsConsent, next);
    return next;
}

}  // namespace game
