#pragma once
// The start area of the UI: a press on it starts the level (the tap to start).
#include "platform/core/Engine.h"

namespace game {

class inputData : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "inputData";

    void OnPointerPress() override;
};

}  // namespace game
