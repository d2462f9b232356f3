#pragma once
// A simple bot for demos, soak runs and end-to-end tests. It plays through the same input a
// finger gives: it taps the start area and the next/retry buttons when they show, and otherwise
// holds the pointer down (which fires) and drags sideways to stay under the lowest block.
#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace gc {

class Autoplay : public InputFeed {
public:
    // Finds a visible UI element's centre in screen pixels; false when it is absent or hidden.
    using Locator = std::function<bool(const std::string& path, Vec2& centre)>;
    Autoplay(Engine& engine, Locator locate) : engine_(engine), locate_(std::move(locate)) {}
    void Sample(long long frame, RawInput& raw) override;

private:
    bool TapIfShown(const std::string& path, RawInput& raw);
    Engine& engine_;
    Locator locate_;
    Vec2 pointer_;
    bool held_ = false;
    int tapFrames_ = 0;  // >0 while a tap is pressed; then one frame released
    int cooldown_ = 0;
};

}  // namespace gc
