#include "app/Replay.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace gc {

bool ReplayRecorder::Open(const std::string& path, unsigned long long seed, int w, int h, std::string* err) {
    path_ = path;
    seed_ = seed;
    w_ = w;
    h_ = h;
    std::ofstream probe(path + ".tmp");
    if (!probe) {
        if (err) *err = "cannot write replay " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplayRecorder::Close(std::string* err) {
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream f(tmp);
        f << "gatecrash-replay 1 seed=" << seed_ << " width=" << w_ << " height=" << h_
          << " frames=" << frames_.size() << "\n";
        char line[128];
        for (const RawInput& r : frames_) {
            std::snprintf(line, sizeof line, "%d %.9g %.9g %d\n", r.pointerHeld ? 1 : 0,
                          r.pointerPosition.x, r.pointerPosition.y, r.fire1 ? 1 : 0);
            f << line;
        }
        if (!f) {
            if (err) *err = "cannot write replay " + path_;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        if (err) *err = "cannot write replay " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplayFeed::Load(const std::string& path, std::string* err) {
    std::ifstream f(path);
    auto fail = [&](const std::string& why) {
        if (err) *err = "replay " + path + ": " + why;
        frames_.clear();
        return false;
    };
    if (!f) return fail("cannot be opened");
    std::string header;
    if (!std::getline(f, header)) return fail("empty file");
    unsigned long long seed = 0;
    int w = 0, h = 0;
    long long n = -1;
    int version = 0;
    if (std::sscanf(header.c_str(), "gatecrash-replay %d seed=%llu width=%d height=%d frames=%lld",
                    &version, &seed, &w, &h, &n) != 5)
        return fail("not a replay file (bad header)");
    if (version != 1) return fail("made by another version (format " + std::to_string(version) + ")");
    if (w < 64 || h < 64 || w > 8192 || h > 8192 || n < 0 || n > 100000000)
        return fail("bad header values");
    std::string line;
    long long lineNo = 1;
    while (std::getline(f, line)) {
        ++lineNo;
        if (line.empty()) continue;
        int held = 0, fire = 0;
        float x = 0, y = 0;
        char extra = 0;
        if (std::sscanf(line.c_str(), "%d %f %f %d %c", &held, &x, &y, &fire, &extra) != 4 ||
            (held != 0 && held != 1) || (fire != 0 && fire != 1))
            return fail("line " + std::to_string(lineNo) + " is malformed");
        RawInput r;
        r.pointerHeld = held;
        r.pointerPosition = {x, y};
        r.fire1 = fire;
        frames_.push_back(r);
    }
    if (static_cast<long long>(frames_.size()) != n)
        return fail("truncated: " + std::to_string(frames_.size()) + " of " + std::to_string(n) + " frames");
    seed_ = seed;
    w_ = w;
    h_ = h;
    return true;
}

void ReplayFeed::Sample(long long frame, RawInput& raw) {
    raw.screenWidth = w_;
    raw.screenHeight = h_;
    if (frame >= 0 && frame < static_cast<long long>(frames_.size())) {
        const RawInput& r = frames_[static_cast<size_t>(frame)];
        raw.pointerHeld = r.pointerHeld;
        raw.pointerPosition = r.pointerPosition;
        raw.fire1 = r.fire1;
    } else {
        raw.pointerHeld = false;
        raw.fire1 = false;
    }
}

}  // namespace gc
