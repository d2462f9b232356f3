#pragma once
// "SHARE" after a daily try: a short clip of the try. On the desktop the game renders the try's
// replay headless into an MP4 through its own --record-video, in a child process, into a file
// it names (ClipShareDesktop.cpp); in the browser the page records the canvas while the app
// shows the try again (MediaRecorder), then hands the clip to the Web Share API where the
// browser shares files, else downloads it (ClipShareWeb.cpp, web/page/app.js).
#include <memory>
#include <string>

namespace gc {

class ClipShare {
public:
    virtual ~ClipShare() = default;
    // Starts a clip of `replay`, a try of the daily challenge of `date`. False (with `note`
    // saying why) when one is under way or none can be made.
    virtual bool Start(const std::string& date, const std::string& replay, std::string& note) = 0;
    // True when the app shows the try itself while it is recorded (the browser).
    virtual bool RecordsTheScreen() const = 0;
    // The show of a RecordsTheScreen clip is over.
    virtual void ShowEnded() {}
    // Once a frame: true when the clip started last is done; `note` says where it is, or why not.
    virtual bool Poll(std::string& note) = 0;
    // Quitting: the clip under way gets up to `seconds` to be finished.
    virtual void Finish(double seconds) = 0;
};

// The platform's own; `game` is this program, for the desktop's child run.
std::unique_ptr<ClipShare> MakeClipShare(const std::string& game, const std::string& dataDir);

}  // namespace gc
