// Replay files: refused with one message naming the file and holding no frames, or loaded;
// a loaded replay written out again reads back the same.
#include <cmath>
#include <cstdint>

#include "FuzzCheck.h"
#include "app/Replay.h"

using namespace gc;

namespace {
// Each input is written to a scratch file and loaded through a ReplayFeed, and a refusal ends the
// run once its message and empty frame count are checked. An accepted replay is sampled frame by
// frame into a ReplayRecorder, closed, loaded by a second feed and compared with the samples kept
// in memory. Two NaN coordinates count as equal here, since NaN differs from itself and an
// unchanged replay holding one would otherwise fail.
bool Same(const RawInput& a, const RawInput& b) {
    auto eq = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return a.pointerHeld == b.pointerHeld && a.fire1 == b.fire1 && a.keyDown == b.keyDown &&
           eq(a.pointerPosition.x, b.pointerPosition.x) &&
           eq(a.pointerPosition.y, b.pointerPosition.y);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Shared by all inputs of the process; WriteBytes truncates, so nothing of a longer earlier
    // input stays in the file.
    static fuzz::ScratchDir dir;
    const std::string path = dir.File("in.replay");
    fuzz::WriteBytes(path, data, size);
    ReplayFeed feed;
    std::string err;
    if (!feed.Load(path, &err)) {
        fuzz::CheckRefusal(err, "replay " + path + ": ");
        fuzz::Check(feed.frameCount() == 0, "a refused replay kept frames");
        return 0;
    }
    ReplayRecorder rec;
    const std::string again = dir.File("again.replay");
    rec.Open(again, feed.seed(), feed.width(), feed.height());
    std::vector<RawInput> frames;
    for (size_t f = 0; f < feed.frameCount(); ++f) {
        RawInput raw;
        feed.Sample(static_cast<long long>(f), raw);
        frames.push_back(raw);
        // Host keys belong before their frame, so they are noted before Add; the other order would
        // shift them by one frame.
        rec.NoteHost(feed.HostBefore(static_cast<long long>(f)));
        rec.Add(raw);
    }
    fuzz::Check(rec.Close(&err), err);
    ReplayFeed back;
    fuzz::Check(back.Load(again, &err), "a written replay does not load: " + err);
    fuzz::Check(back.frameCount() == frames.size() && back.seed() == feed.seed() &&
                    back.width() == feed.width() && back.height() == feed.height(),
                "a written replay reads back with another header");
    // The count check above has aborted on any difference, so f is a valid frame in both feeds.
    for (size_t f = 0; f < frames.size(); ++f) {
        RawInput raw;
        back.Sample(static_cast<long long>(f), raw);
        fuzz::Check(Same(raw, frames[f]), "frame " + std::to_string(f) + " reads back changed");
        const auto a = feed.HostBefore(static_cast<long long>(f)), b = back.HostBefore(static_cast<long long>(f));
        fuzz::Check(a.pauses == b.pauses && a.mutes == b.mutes, "frame " + std::to_string(f) + "'s keys read back changed");
    }
    return 0;
}
