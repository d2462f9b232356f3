/*
 * Saves a run's input as text, a header and then one line per frame, and reads it back to drive
 * another run. The recorder keeps its frames in memory until Close writes them all. On the reading
 * side Load passes the file's text to Parse, which fills a list of frames and a sparse, sorted
 * list of host toggles. Sample and HostBefore then look up both by frame number. A failed load
 * leaves both lists empty.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/TextFile.h"

namespace gc {

// Touches no file, so a path that cannot be written shows up only in Close.
void ReplayRecorder::Open(const std::string& path, unsigned long long seed, int w, int h) {
    path_ = path;
    seed_ = seed;
    w_ = w;
    h_ = h;
}

std::string ReplayRecorder::Text() const {
    // The frame count lets Parse tell a file cut short from a whole one.
    std::string out = "gatecrash-replay 2 seed=" + std::to_string(seed_) + " width=" + std::to_string(w_) +
                      " height=" + std::to_string(h_) + " frames=" + std::to_string(frames_.size()) + "\n";
    out.reserve(out.size() + frames_.size() * 24);
    char line[128];
    for (const Frame& fr : frames_) {
        const RawInput& r = fr.raw;
        std::string keys = r.keyDown ? "k" : "";
        // The host makes no more than a line holds (kMaxPerFrame of each).
        keys.append(static_cast<size_t>(fr.host.mutes), 'm').append(static_cast<size_t>(fr.host.pauses), 'p');
        // Nine significant digits bring a float back exactly. The "-" keeps the fifth column
        // present when there are no keys, as Parse splits on whitespace and counts words. A held
        // pointer at (270, 480.5) with one pause gives "1 270 480.5 0 p".
        std::snprintf(line, sizeof line, "%d %.9g %.9g %d %s\n", r.pointerHeld ? 1 : 0, r.pointerPosition.x,
                      r.pointerPosition.y, r.fire1 ? 1 : 0, keys.empty() ? "-" : keys.c_str());
        out += line;
    }
    return out;
}

bool ReplayRecorder::Close(std::string* err) {
    std::string tmp = path_ + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream f(tmp);
        f << Text();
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

namespace {

// "<name>=<digits>" into a number within [lo, hi]; every header number is checked this way
// before it is kept.
bool HeaderNumber(const std::string& word, const char* name, unsigned long long lo, unsigned long long hi,
                  unsigned long long& out) {
    const std::string prefix = std::string(name) + "=";
    if (word.rfind(prefix, 0) != 0) return false;
    const std::string digits = word.substr(prefix.size());
    // The largest 64-bit number has 20 digits. Allowing digits only keeps out "-1", which strtoull
    // would wrap to a huge value.
    if (digits.empty() || digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Twenty digits can still overflow, which strtoull reports only through errno, so it is
    // cleared first: 99999999999999999999 is refused.
    errno = 0;
    out = std::strtoull(digits.c_str(), nullptr, 10);
    return errno == 0 && out >= lo && out <= hi;
}

bool Finite(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word must be used up, so "12x" fails; "inf", "nan" and an overflowing "1e99" parse
    // but are not finite.
    return *end == '\0' && std::isfinite(out);
}

// "-", or 'k' at most once and up to kMaxPerFrame 'm' and 'p' each: what the recorder writes.
bool Keys(const std::string& word, bool& keyDown, HostToggles& toggles) {
    // Parse reuses one toggles object for all lines, so without this reset a frame would inherit
    // the previous frame's toggles.
    keyDown = false;
    toggles = {};
    if (word == "-") return true;
    if (word.empty()) return false;
    for (char c : word) {
        if (c == 'k' && !keyDown) keyDown = true;
        else if (c == 'm' && toggles.mutes < HostToggles::kMaxPerFrame) ++toggles.mutes;
        else if (c == 'p' && toggles.pauses < HostToggles::kMaxPerFrame) ++toggles.pauses;
        else return false;
    }
    return true;
}

}  // namespace

bool ReplayFeed::Load(const std::string& path, std::string* err) {
    std::string text;
    bool tooLarge = false;
    if (!ReadCapped(path, kMaxBytes, text, tooLarge)) {
        // Parse is not reached on this path, so frames of an earlier load are dropped here.
        frames_.clear();
        host_.clear();
        if (err)
            *err = EscapeControls("replay " + path + ": " +
                                  (tooLarge ? "larger than " + std::to_string(kMaxBytes >> 20) + " MiB" : "cannot be opened"));
        return false;
    }
    return Parse(text, path, err);
}

bool ReplayFeed::Parse(const std::string& text, const std::string& path, std::string* err) {
    frames_.clear();
    host_.clear();
    auto fail = [&](const std::string& why) {
        if (err) *err = EscapeControls("replay " + path + ": " + why);
        frames_.clear();
        host_.clear();
        return false;
    };
    // Load has capped the file already; this covers text handed to Parse directly.
    if (text.size() > kMaxBytes) return fail("larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    std::istringstream f(text);
    std::string header;
    if (!std::getline(f, header)) return fail("empty file");
    std::vector<std::string> words;
    {
        std::istringstream in(header);
        for (std::string w; in >> w;) words.push_back(w);
    }
    if (words.size() != 6 || words[0] != "gatecrash-replay") return fail("not a replay file (bad header)");
    if (words[1] != "1" && words[1] != "2") {
        // A short number is taken for a format this reader does not know, so "3" is named in the
        // message, while "x" counts as a bad header.
        const bool number = words[1].size() < 10 && words[1].find_first_not_of("0123456789") == std::string::npos;
        return fail(number ? "made by another version (format " + words[1] + ")" : "not a replay file (bad header)");
    }
    unsigned long long seed = 0, w = 0, h = 0, n = 0;
    if (!HeaderNumber(words[2], "seed", 0, ~0ull, seed)) return fail("not a replay file (bad header)");
    if (!HeaderNumber(words[3], "width", 64, 8192, w) || !HeaderNumber(words[4], "height", 64, 8192, h) ||
        !HeaderNumber(words[5], "frames", 0, kMaxFrames, n))
        return fail("bad header values");
    // Format 1 lines have no keys column, so Keys is not called for them.
    const size_t columns = words[1] == "1" ? 4 : 5;
    HostToggles toggles;
    std::string line;
    long long lineNo = 1;
    while (std::getline(f, line)) {
        ++lineNo;
        if (line.empty()) continue;
        // Checked before the line is parsed, so the list never outgrows the header's count, itself
        // at most kMaxFrames.
        if (frames_.size() >= n)
            return fail("more frames than the header's " + std::to_string(n) + " (line " + std::to_string(lineNo) + ")");
        std::istringstream in(line);
        std::vector<std::string> p;
        for (std::string t; in >> t;) p.push_back(t);
        RawInput r;
        float x = 0, y = 0;
        // The column count is tested first, which makes reading p[0] and p[3] valid.
        if (p.size() != columns || (p[0] != "0" && p[0] != "1") || (p[3] != "0" && p[3] != "1"))
            return fail("line " + std::to_string(lineNo) + " is malformed");
        if (!Finite(p[1], x) || !Finite(p[2], y))
            return fail("line " + std::to_string(lineNo) + ": the position is not a finite number");
        r.pointerHeld = p[0] == "1";
        r.pointerPosition = {x, y};
        r.fire1 = p[3] == "1";
        if (columns == 5 && !Keys(p[4], r.keyDown, toggles))
            return fail("line " + std::to_string(lineNo) + ": bad keys column");
        // Must come before the push below, while the list's size is still this frame's index:
        // toggles on the third frame are stored under 2. Entries therefore ascend by frame, as the
        // binary search in HostBefore requires.
        if (toggles.any()) host_.push_back({frames_.size(), toggles});
        frames_.push_back(r);
    }
    if (frames_.size() != n)
        return fail("truncated: " + std::to_string(frames_.size()) + " of " + std::to_string(n) + " frames");
    // Kept only once every line has passed, so a failed parse leaves the earlier seed and size in
    // place.
    seed_ = seed;
    w_ = static_cast<int>(w);
    h_ = static_cast<int>(h);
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
        raw.keyDown = r.keyDown;
    } else {
        // Outside the recording everything is released, but the pointer position stays as the
        // caller had it.
        raw.pointerHeld = false;
        raw.fire1 = false;
        raw.keyDown = false;
    }
}

HostToggles ReplayFeed::HostBefore(long long frame) const {
    if (frame < 0) return {};
    // Finds the first entry at or after the frame, so the index must still be compared: with
    // entries for 2 and 7, frame 5 lands on 7 and gets empty toggles.
    auto it = std::lower_bound(host_.begin(), host_.end(), static_cast<size_t>(frame),
                               [](const auto& entry, size_t f) { return entry.first < f; });
    return it != host_.end() && it->first == static_cast<size_t>(frame) ? it->second : HostToggles{};
}

}  // namespace gc
