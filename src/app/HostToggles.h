#pragma once

namespace gc {

// Pause and mute toggles made by the host before a frame: pressed in a script, counted by the
// host for a recording and played back from a replay.
struct HostToggles {
    // At most this many of each in one frame, as a replay line holds them; a script's further
    // presses act in the frames after.
    static constexpr int kMaxPerFrame = 7;
    int pauses = 0;
    int mutes = 0;
    bool any() const { return pauses > 0 || mutes > 0; }
};

}  // namespace gc
