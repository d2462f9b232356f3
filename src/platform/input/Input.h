#pragma once
// Device-independent input state, sampled once at the start of every frame.
// Screen positions are pixels with the origin at the bottom-left, y up.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace gc {

struct InputState {
    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;    // went up this frame
    Vec2 pointerPosition;
    bool fire1 = false;        // the "Fire1" button held
    bool keyDown = false;      // a key went down this frame
    int screenWidth = 540;
    int screenHeight = 960;
    // UI elements pressed / released this frame (found by hit testing at the pointer).
    std::vector<Handle> uiPressed;
    std::vector<Handle> uiReleased;
};

// What a device layer (window, replay, input script, test) reports for one frame.
struct RawInput {
    bool pointerHeld = false;
    Vec2 pointerPosition;  // bottom-left origin
    bool fire1 = false;
    bool keyDown = false;  // a key went down since the previous frame
    int screenWidth = 540;
    int screenHeight = 960;
};

class InputFeed {
public:
    virtual ~InputFeed() = default;
    // Fills the raw state of frame `frame` (0-based).
    virtual void Sample(long long frame, RawInput& raw) = 0;
};

// The running engine's input, as scripts read it.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetButton(std::string_view name);  // "Fire1"
    static bool anyKeyDown();
    static int screenWidth();
    static int screenHeight();
};

}  // namespace gc
