#pragma once

namespace gc {

// Pause and mute toggles made on the desktop before a frame: pressed in a script, counted by the
// desktop for a recording and played back from a replay.
struct DesktopToggles {
    int pauses = 0;
    int mutes = 0;
    bool any() const { return pauses > 0 || mutes > 0; }
};

}  // namespace gc
