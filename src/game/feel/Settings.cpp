#include "game/feel/Settings.h"

#include "game/feel/AppKeys.h"
#include "platform/net/EventUploader.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

using gc::StoredSettings;

// A switch never set is on for these, off for the others.
bool DefaultsOn(std::string_view key) {
    return key == appkey::kEffects || key == appkey::kMusic || key == appkey::kVibration;
}
bool Read(std::string_view key) { return StoredSettings::HasKey(key) ? StoredSettings::GetInt(key) != 0 : DefaultsOn(key); }

// The collector this run would send to, "" when none is known.
std::string Collector() {
    auto* uploader = gc::Engine::HasCurrent() ? gc::Engine::Current().Service<gc::EventUploader>() : nullptr;
    return uploader ? uploader->Collector() : std::string();
}

}  // namespace

bool AppSettings::Effects() { return Read(appkey::kEffects); }
bool AppSettings::Music() { return Read(appkey::kMusic); }
bool AppSettings::Vibration() { return Read(appkey::kVibration); }
bool AppSettings::ReduceMotion() { return Read(appkey::kReduceMotion); }
bool AppSettings::HighContrast() { return Read(appkey::kHighContrast); }
// With a collector known, the answer as it stands for that address (a yes given for another one
// is not asked yet); without one, the stored answer.
int AppSettings::AnalyticsConsent() {
    const std::string url = Collector();
    return url.empty() ? StoredSettings::GetInt(appkey::kAnalyticsConsent) : gc::EventUploader::ConsentFor(url);
}

bool AppSettings::Toggle(std::string_view key) {
    const bool on = !Read(key);
    StoredSettings::SetInt(key, on ? 1 : 0);
    return on;
}

int AppSettings::ToggleAnalyticsConsent() {
    const bool yes = AnalyticsConsent() != gc::EventUploader::kConsentYes;
    gc::EventUploader::StoreConsent(yes, Collector());  // a yes covers this run's collector only
    return yes ? gc::EventUploader::kConsentYes : gc::EventUploader::kConsentNo;
}

}  // namespace game
