#pragma once
// Lets the player skip the intro: the first tap or key press ends the clip and its fade and
// shows the loader, which loads the game scene behind its fill bar. Without a tap the intro
// keeps its own timing.
#include "platform/core/Engine.h"

namespace game {

class IntroSkip : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "IntroSkip";

    gc::Ref<gc::GameObject> intro;   // the object playing the clip and timing its fade
    gc::Ref<gc::GameObject> loader;  // the loading screen; activating it starts the load

    void Fields(gc::FieldVisitor& v) override {
        v("intro", intro);
        v("loader", loader);
    }
    void OnFrame() override;

private:
    bool skipped_ = false;
};

}  // namespace game
