#pragma once
// The settings screen's switches, read and written through the stored settings. Applying them
// (sound buses, vibration) is the job of whoever owns those outputs (FeelDirector).
#include <string_view>

namespace game {

struct AppSettings {
    static bool Effects();
    static bool Music();
    static bool Vibration();
    static bool ReduceMotion();
    static bool HighContrast();
    // 0 not asked, 1 yes, 2 no; a yes given for another collector than this run's reads 0.
    static int AnalyticsConsent();

    // Flips a switch of the list above (not the consent) and returns its new state.
    static bool Toggle(std::string_view key);
    // Not asked or no -> yes (for this run's collector), yes -> no.
    static int ToggleAnalyticsConsent();
};

}  // namespace game
