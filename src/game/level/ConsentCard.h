#pragma once
// Asks the player once whether level statistics may be shared, when the game knows a collector
// and no answer is stored for it. The card waits for the loading screen to go, stays until a
// button is pressed, and the answer is kept app-wide (app.analyticsConsent, a yes with the
// address it covers), so it is not asked again until another collector is named; a settings
// screen or --analytics-consent changes the same keys.
#include "platform/core/Engine.h"

namespace game {

class ConsentCard : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "ConsentCard";

    gc::Ref<gc::GameObject> panel;    // the card and the dimmed screen behind it
    gc::Ref<gc::GameObject> loading;  // shown while the level loads; the card comes after it

    void Fields(gc::FieldVisitor& v) override {
        v("panel", panel);
        v("loading", loading);
    }
    void Bind(gc::Bindings& b) override;
    void OnFrame() override;

    void ShareYes() { Answer(true); }
    void ShareNo() { Answer(false); }

private:
    void Answer(bool yes);
    bool looked_ = false;
};

}  // namespace game
