/*
 * Lets the web page do the recording and keeps only the state of it. Start asks the page to begin,
 * ShowEnded tells it to stop once the app has shown the try, and the next Poll reports the clip by
 * name.
 */
#include <emscripten.h>

#include "app/ClipShare.h"

namespace gc {
namespace {

// The page records the canvas (web/page/app.js); 0 when it cannot (no MediaRecorder).
EM_JS(int, gc_page_clip_start, (const char* name), {
    return Module.gcClipStart ? (Module.gcClipStart(UTF8ToString(name)) ? 1 : 0) : 0;
});
// Ends the recording; the page shares or downloads the clip.
EM_JS(void, gc_page_clip_stop, (), {
    if (Module.gcClipStop) Module.gcClipStop();
});

class WebClipShare : public ClipShare {
public:
    bool Start(const std::string& date, const std::string&, std::string& note) override {
        if (recording_) {
            note = "A CLIP IS BEING MADE...";
            return false;
        }
        const std::string name = "gatecrash-daily-" + date + ".webm";
        // The flags change only after the page has agreed, so a refusal leaves the object ready
        // for another Start.
        if (!gc_page_clip_start(name.c_str())) {
            note = "NO CLIP: this browser cannot record";
            return false;
        }
        recording_ = true;
        name_ = name;
        note = "RECORDING THE CLIP...";
        return true;
    }
    bool RecordsTheScreen() const override { return true; }
    void ShowEnded() override {
        // Finish comes through here too, so a call with nothing being recorded must neither stop
        // the page nor announce a clip.
        if (!recording_) return;
        gc_page_clip_stop();
        recording_ = false;
        done_ = true;
    }
    bool Poll(std::string& note) override {
        if (!done_) return false;
        // Cleared so that each clip is reported once.
        done_ = false;
        note = "CLIP: " + name_;
        return true;
    }
    void Finish(double) override { ShowEnded(); }

private:
    bool recording_ = false, done_ = false;
    std::string name_;
};

}  // namespace

std::unique_ptr<ClipShare> MakeClipShare(const std::string&, const std::string&) {
    return std::make_unique<WebClipShare>();
}

}  // namespace gc
