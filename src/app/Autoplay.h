#pragma once
// A simple bot for demos and soak runs: it taps to start, then holds fire and drags the vehicle
// under the nearest block. It plays through the same input a finger gives.
#include "platform/core/Engine.h"

namespace gc {

class Autoplay : public InputFeed {
public:
    explicit Autoplay(Engine& engine) : engine_(engine) {}
    void Sample(long long frame, RawInput& raw) override;

private:
    Engine& engine_;
    float x_ = 0;
    bool held_ = false;
};

}  // namespace gc
