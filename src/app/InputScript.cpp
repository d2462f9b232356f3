/*
 * Reads a script of commands and plays it back as pointer, fire and key input, one frame at a
 * time. Load takes the lines from plain text or JSON and hands them to Parse, which either fills
 * the command list or leaves it empty with a message naming the line. Validate can then try the
 * element paths before the run. Sample carries out commands in order until a wait holds it back,
 * then copies the pointer and fire state, which lives on between frames, into the frame's
 * RawInput. Key presses for pause and mute pile up in keys_ until TakeKeys collects them.
 */
#include "app/InputScript.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/TextFile.h"
#include "platform/core/Engine.h"

namespace gc {

namespace {
// stof stops at the first character it cannot use, so the used count is what refuses "50px". "50%"
// gives v = 50 with percent set; a lone "%" leaves an empty number, which makes stof throw. Values
// below 0 or above 100% pass. v and percent may have changed even when the result is false.
bool ParseCoord(const std::string& s, float& v, bool& percent) {
    if (s.empty()) return false;
    percent = s.back() == '%';
    std::string num = percent ? s.substr(0, s.size() - 1) : s;
    try {
        size_t used = 0;
        v = std::stof(num, &used);
        return used == num.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string* err) {
    std::string text;
    bool tooLarge = false;
    if (!ReadCapped(path, kMaxBytes, text, tooLarge)) {
        if (err)
            *err = EscapeControls("input script " + path +
                                  (tooLarge ? " is larger than " + std::to_string(kMaxBytes >> 20) + " MiB"
                                            : std::string(" cannot be opened")));
        return false;
    }
    std::vector<std::string> lines;
    // The length test keeps substr in range; a file named just ".json" is read as plain text.
    if (path.size() > 5 && path.substr(path.size() - 5) == ".json") {
        try {
            // The JSON reader stops at a NUL byte; JSON text never holds one raw.
            if (text.find('\0') != std::string::npos) throw std::runtime_error("a NUL byte in the file");
            nlohmann::json j = nlohmann::json::parse(text);
            if (!j.is_object() || !j.contains("script") || !j["script"].is_array())
                throw std::runtime_error("expected {\"script\": [lines]}");
            for (auto& l : j["script"]) {
                if (!l.is_string()) throw std::runtime_error("every entry of \"script\" must be a string");
                lines.push_back(l.get<std::string>());
            }
        } catch (const std::exception& e) {
            if (err) *err = EscapeControls("input script " + path + ": " + e.what());
            return false;
        }
    } else {
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
    }
    return Parse(lines, path, err);
}

bool InputScript::Parse(const std::vector<std::string>& lines, const std::string& name, std::string* err) {
    name_ = name;
    commands_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text = lines[i];
        // The cut is made before the words are split, so an object path can hold neither '#' nor a
        // space.
        if (auto h = text.find('#'); h != std::string::npos) text.resize(h);
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string t; in >> t;) w.push_back(t);
        if (w.empty()) continue;
        Command c;
        // Counted from 1. For a .json script this is the position in the array, not the line of
        // the file.
        c.line = static_cast<int>(i + 1);
        auto bad = [&](const std::string& why) {
            // A line from a .json script may hold line breaks, a binary file any byte: the
            // message stays one line and sends no control bytes to the terminal.
            if (err) *err = EscapeControls(name + ":" + std::to_string(c.line) + ": " + why + ": '" + lines[i] + "'");
            commands_.clear();
            return false;
        };
        const std::string& op = w[0];
        if (op == "wait") {
            if (w.size() != 2) return bad("wait takes one count");
            std::string a = w[1];
            // "wait 1.5s" leaves "1.5" and counts seconds, "wait 30" counts frames. A bare "s"
            // leaves nothing, and stod throws on that.
            bool seconds = !a.empty() && a.back() == 's';
            if (seconds) a.pop_back();
            try {
                size_t used = 0;
                c.amount = std::stod(a, &used);
                if (used != a.size() || c.amount < 0 || !std::isfinite(c.amount)) return bad("bad wait");
            } catch (...) {
                return bad("bad wait");
            }
            // Frames are counted in 64 bits: a longer wait cannot be converted to one.
            if (!seconds && c.amount >= 9223372036854775807.0) return bad("wait is too long");
            // The cast is defined only below the limit tested just before, so the two checks must
            // stay in this order. 1.5 becomes 1 and is refused, while 1e2 passes as 100 frames.
            if (!seconds && c.amount != static_cast<long long>(c.amount)) return bad("frames are whole numbers");
            c.op = seconds ? Op::WaitSeconds : Op::WaitFrames;
        } else if (op == "down" || op == "move") {
            if (w.size() != 3 || !ParseCoord(w[1], c.x.v, c.x.percent) || !ParseCoord(w[2], c.y.v, c.y.percent))
                return bad(op + " takes a position X Y");
            c.op = op == "down" ? Op::Down : Op::Move;
        } else if (op == "up" || op == "release") {
            if (w.size() != 1) return bad(op + " takes nothing");
            c.op = Op::Up;
        } else if (op == "fire") {
            if (w.size() != 2 || (w[1] != "down" && w[1] != "up")) return bad("fire takes down or up");
            c.op = w[1] == "down" ? Op::FireDown : Op::FireUp;
        } else if (op == "press" || op == "tap") {
            if (w.size() != 2) return bad(op + " takes an object path");
            c.path = w[1];
            c.op = op == "press" ? Op::Press : Op::Tap;
        } else if (op == "key") {
            // Lower case only, since Sample compares against "p" and "m" as written. The casts
            // matter because the ctype functions are undefined for a negative char.
            const bool known = w.size() == 2 && (w[1] == "escape" || w[1] == "space" || w[1] == "enter" ||
                                                 (w[1].size() == 1 && std::isalnum(static_cast<unsigned char>(w[1][0])) &&
                                                  !std::isupper(static_cast<unsigned char>(w[1][0]))));
            if (!known) return bad("key takes a key name: escape, space, enter, a letter or a digit");
            c.path = w[1];
            c.op = Op::Key;
        } else {
            return bad("unknown command '" + op + "'");
        }
        commands_.push_back(c);
    }
    next_ = 0;
    return true;
}

// Stops at the first path that is not found. Key commands keep their key name in path too, so they
// must be skipped here.
bool InputScript::Validate(const Locator& locate, std::string* err) const {
    for (const Command& c : commands_) {
        if (c.op != Op::Press && c.op != Op::Tap) continue;
        Vec2 p;
        if (!locate(c.path, p)) {
            if (err) *err = name_ + ":" + std::to_string(c.line) + ": no UI element at '" + c.path + "'";
            return false;
        }
    }
    return true;
}

// Scripts measure y from the top, RawInput from the bottom. On a 540 x 960 screen "50% 80%" gives
// x = 270 and yTop = 768, so y = 192. Percentages are worked out when the command runs, with the
// screen size of that frame.
Vec2 InputScript::Resolve(const Command& c, const RawInput& raw) const {
    float x = c.x.percent ? c.x.v / 100.0f * raw.screenWidth : c.x.v;
    float yTop = c.y.percent ? c.y.v / 100.0f * raw.screenHeight : c.y.v;
    return {x, static_cast<float>(raw.screenHeight) - yTop};
}

void InputScript::Sample(long long frame, RawInput& raw) {
    // Ends the tap of an earlier call. It comes before the commands so that a later "down" or
    // "press" in this same call can still hold the pointer.
    if (releaseNext_) {
        held_ = false;
        releaseNext_ = false;
    }
    double now = Engine::HasCurrent() ? Engine::Current().time().time : 0;
    // A key lasts one frame: the flag is cleared here and set again only if a key command runs in
    // this call.
    raw.keyDown = false;
    while (next_ < commands_.size()) {
        if (waitUntilFrame_ >= 0 && frame < waitUntilFrame_) break;
        // The small margin lets a wait end on the intended frame when summed frame times fall just
        // short of it through rounding.
        if (waitUntilTime_ >= 0 && now + 1e-6 < waitUntilTime_) break;
        waitUntilFrame_ = -1;
        waitUntilTime_ = -1;
        // Commands with no wait between them all run in one call, and the frame sees only the
        // final state: "down 10 10" followed by "move 20 20" shows a held pointer at 20, 20.
        const Command& c = commands_[next_++];
        switch (c.op) {
            case Op::WaitFrames: {
                // Saturates: waits add up, and the sum may pass the 64-bit limit.
                const long long n = static_cast<long long>(c.amount);
                // At frame 10, "wait 30" holds until frame 40, and the next command runs in that
                // frame. "wait 0" holds nothing back. Testing frame > 0 first keeps the
                // subtraction itself from overflowing.
                waitUntilFrame_ = frame > 0 && n > LLONG_MAX - frame ? LLONG_MAX : frame + n;
                break;
            }
            case Op::WaitSeconds: waitUntilTime_ = now + c.amount; break;
            case Op::Down: held_ = true; pos_ = Resolve(c, raw); break;
            case Op::Move: pos_ = Resolve(c, raw); break;
            case Op::Up: held_ = false; break;
            case Op::FireDown: fire_ = true; break;
            case Op::FireUp: fire_ = false; break;
            case Op::Key:
                raw.keyDown = true;
                if (c.path == "escape" || c.path == "p") ++keys_.pauses;
                if (c.path == "m") ++keys_.mutes;
                break;
            case Op::Press:
            case Op::Tap: {
                Vec2 p;
                // The element is looked up now, as it may have moved since Validate. If it is not
                // found, the pointer goes down at its last position.
                if (locate_ && locate_(c.path, p)) pos_ = p;
                held_ = true;
                if (c.op == Op::Tap) {
                    // The wait keeps later commands out of the frame that shows the press; the
                    // release comes at the start of the next call.
                    releaseNext_ = true;
                    waitUntilFrame_ = frame + 1;
                }
                break;
            }
        }
    }
    raw.pointerHeld = held_;
    raw.pointerPosition = pos_;
    // A held pointer counts as the fire button too, so "fire up" does not end fire while the
    // pointer is down.
    raw.fire1 = fire_ || held_;
}

}  // namespace gc
