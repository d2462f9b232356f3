#pragma once
// Short vibration patterns (on, off, on... in milliseconds): the phone's vibration in the
// browser, a game controller's rumble on the desktop, nothing elsewhere. Headless runs have no
// output but count what would have been felt, so tests can ask. What is set and counted belongs
// to the current engine.
#include <vector>

#include "platform/core/Component.h"

namespace gc {

class Haptics {
public:
    // The app turns the output on where there is someone to feel it (a window, a page).
    static void SetOutputEnabled(bool on);
    // The player's vibration setting: off, nothing is felt or counted.
    static void SetAllowed(bool on);
    static void Vibrate(const std::vector<int>& pattern);
    // Patterns felt (or, without output, that would have been) in this engine.
    static int count();
};

// The backend's half, one file per platform.
void HapticsOutput(const std::vector<int>& pattern);

// A pattern felt when its object becomes active, as a sound on it is heard.
class Vibration : public Component {
public:
    static constexpr const char* kTypeName = "Vibration";
    std::vector<int> pattern{30};
    bool playOnActivate = true;

    void Fields(FieldVisitor& v) override {
        v("pattern", pattern);
        v("playOnActivate", playOnActivate);
    }
    void OnActivated() override {
        if (playOnActivate) Haptics::Vibrate(pattern);
    }
};

}  // namespace gc
