#pragma once
// Replays: every frame's raw input, written while playing and fed back later. With the same
// seed and the fixed headless frame a replay reproduces the run exactly.
//
// Format (text, one line per frame after the header):
//   gatecrash-replay 2 seed=<seed> width=<w> height=<h> frames=<n>
//   <held 0|1> <x> <y> <fire1 0|1> <keys>   x, y: pointer pixels, origin bottom-left, %.9g
// keys: "-", or 'k' when a key went down in the frame, then an 'm' for every mute toggle and a
// 'p' for every pause toggle the host made just before it (at most
// HostToggles::kMaxPerFrame of each). Format 1 files (no keys column,
// written before keys were recorded) still load, with no keys.
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/HostToggles.h"
#include "platform/input/Input.h"

namespace gc {

class ReplayRecorder {
public:
    // Writes nothing yet: the command line has checked that the path can be written, and a run
    // refused at a later start step leaves no file behind.
    void Open(const std::string& path, unsigned long long seed, int w, int h);
    // The host's toggles made before the frame that is added next.
    void NoteHost(const HostToggles& t) {
        pending_.pauses += t.pauses;
        pending_.mutes += t.mutes;
    }
    void Add(const RawInput& raw) {
        frames_.push_back({raw, pending_});
        pending_ = {};
    }
    bool Close(std::string* err);  // writes the file (atomically: a temp file, then rename)
    // The replay as the file would hold it.
    std::string Text() const;
    size_t frameCount() const { return frames_.size(); }
    // Forgets the frames recorded so far (a new run begins).
    void Clear() {
        frames_.clear();
        pending_ = {};
    }

private:
    struct Frame {
        RawInput raw;
        HostToggles host;
    };
    std::string path_;
    unsigned long long seed_ = 0;
    int w_ = 0, h_ = 0;
    std::vector<Frame> frames_;
    HostToggles pending_;
};

class ReplayFeed : public InputFeed {
public:
    // A recorded hour is about 5 MiB; a larger file (or a device) is refused rather than read.
    static constexpr std::size_t kMaxBytes = 64u << 20;
    static constexpr unsigned long long kMaxFrames = 100000000;
    bool Load(const std::string& path, std::string* err);
    // The same from text already in memory (at most kMaxBytes); `name` heads a refusal.
    bool Parse(const std::string& text, const std::string& name, std::string* err);
    void Sample(long long frame, RawInput& raw) override;
    // The host's toggles to make just before frame `frame` runs (none past the end).
    HostToggles HostBefore(long long frame) const;
    unsigned long long seed() const { return seed_; }
    int width() const { return w_; }
    int height() const { return h_; }
    size_t frameCount() const { return frames_.size(); }

private:
    unsigned long long seed_ = 0;
    int w_ = 540, h_ = 960;
    std::vector<RawInput> frames_;
    std::vector<std::pair<size_t, HostToggles>> host_;  // by frame, only frames with any
};

// Passes another feed's input through and records it.
class RecordingFeed : public InputFeed {
public:
    RecordingFeed(InputFeed* inner, ReplayRecorder* rec) : inner_(inner), rec_(rec) {}
    void Sample(long long frame, RawInput& raw) override {
        if (inner_) inner_->Sample(frame, raw);
        rec_->Add(raw);
    }

private:
    InputFeed* inner_;
    ReplayRecorder* rec_;
};

}  // namespace gc
