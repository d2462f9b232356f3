#pragma once
// The host's controls around the game (a window's keys and focus, a page's visibility, a
// script's or a replay's keys): Escape/P pause through the game's own pause operation, the
// app-wide mute (M, remembered in the data directory under kMuteKey, apart from the game's
// sound button), and stepping away: while the window is unfocused or minimised, or the page
// hidden, no frame runs and no sound plays, and coming back to a running level shows the pause
// screen.
// What it did is counted for a recording, which replays it through the same calls.
#include <string>

#include "app/AppRuntime.h"
#include "app/HostToggles.h"

namespace gc {

class HostControls {
public:
    static constexpr const char* kMuteKey = "app.mute";      // int 0/1
    static constexpr const char* kWindowKey = "app.window";  // "x y width height"

    // Restores the remembered mute.
    HostControls(Engine& engine, AppRuntime& runtime);

    // Escape or P: pauses a running level or resumes a paused one (the button's operation).
    bool TogglePause();
    // M: the whole app's sound off or on, remembered for the next run.
    void ToggleMute();
    bool muted() const { return muted_; }
    void SetAway(bool away);
    // While away, the app runs no frames.
    bool away() const { return away_; }

    // The pause toggles (by key or by coming back) and mute toggles since the last call.
    HostToggles TakeActions() {
        HostToggles a = actions_;
        actions_ = {};
        return a;
    }

private:
    bool LevelRunning() const;
    bool Paused() const;
    Engine& engine_;
    AppRuntime& runtime_;
    bool muted_ = false;
    bool away_ = false;
    HostToggles actions_;
};

}  // namespace gc
