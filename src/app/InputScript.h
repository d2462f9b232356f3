#pragma once
// Hand-written input scripts: runs that nobody played. One command per line ('#' starts a
// comment); positions are pixels or percentages of the screen, origin at the top-left:
//   wait 30          wait that many frames        wait 1.5s   wait game seconds
//   down 50% 80%     pointer down (held) at x, y  move X Y    move the held pointer
//   up               pointer up                   fire down | fire up   the "Fire1" button
//   press PATH       pointer down at the centre of the UI element at object path PATH
//   release          same as up                   tap PATH    press, one frame, release
//   key NAME         a key pressed and let go: escape or p pause or resume, m mutes the app,
//                    any key (a letter, a digit, space, enter) skips the intro
// A .json file holds the same lines as {"script": ["down 50% 80%", "wait 30", ...]}.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/HostToggles.h"
#include "platform/input/Input.h"

namespace gc {

class InputScript : public InputFeed {
public:
    // Finds a UI element's centre in screen pixels (origin bottom-left); false if there is none.
    using Locator = std::function<bool(const std::string& path, Vec2& centre)>;

    // Scripts are short; a larger file (or a device) is refused rather than read.
    static constexpr std::size_t kMaxBytes = 16u << 20;
    bool Load(const std::string& path, std::string* err);
    bool Parse(const std::vector<std::string>& lines, const std::string& name, std::string* err);
    // Every element path must name an element once the scene is loaded.
    bool Validate(const Locator& locate, std::string* err) const;
    void SetLocator(Locator l) { locate_ = std::move(l); }
    void Sample(long long frame, RawInput& raw) override;
    bool finished() const { return next_ >= commands_.size(); }
    // The pause and mute keys pressed since the last call, at most HostToggles::kMaxPerFrame
    // of each (the rest wait for the next call); the app acts on them before the next frame, as
    // on a window's keys.
    HostToggles TakeKeys() {
        HostToggles k;
        k.pauses = std::min(keys_.pauses, HostToggles::kMaxPerFrame);
        k.mutes = std::min(keys_.mutes, HostToggles::kMaxPerFrame);
        keys_.pauses -= k.pauses;
        keys_.mutes -= k.mutes;
        return k;
    }

private:
    enum class Op { WaitFrames, WaitSeconds, Down, Move, Up, FireDown, FireUp, Press, Tap, Key };
    struct Coord {
        float v = 0;
        bool percent = false;
    };
    struct Command {
        Op op;
        Coord x, y;
        double amount = 0;
        std::string path;
        int line = 0;
    };
    Vec2 Resolve(const Command& c, const RawInput& raw) const;

    std::string name_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    long long waitUntilFrame_ = -1;
    double waitUntilTime_ = -1;
    bool releaseNext_ = false;
    bool held_ = false;
    bool fire_ = false;
    Vec2 pos_;
    HostToggles keys_;
    Locator locate_;
};

}  // namespace gc
