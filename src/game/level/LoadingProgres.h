#pragma once
// The timed loading bar over the game scene on the very first level: it fills by 0.01 per
// frame, and once full the overlay gives way to the in-level interface.
#include "platform/core/Engine.h"
#include "platform/ui/UiSlider.h"

namespace game {

class LoadingProgres : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "LoadingProgres";
    static constexpr float kStep = 0.01f;  // bar fill per frame: about 100 frames in all

    static inline gc::Instance<LoadingProgres> instance;

    gc::Ref<gc::UiSlider> slider;     // range 0 to 1, starts at 0
    gc::Ref<gc::GameObject> loading;  // the overlay hidden when the bar is full

    void Fields(gc::FieldVisitor& v) override {
        v("slider", slider);
        v("loading", loading);
    }
    void OnCreate() override { instance = this; }
    void OnFrame() override;
};

}  // namespace game
