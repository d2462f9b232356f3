#include "app/InputScript.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"

namespace gc {

namespace {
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
    std::ifstream f(path);
    if (!f) {
        if (err) *err = "input script " + path + " cannot be opened";
        return false;
    }
    std::vector<std::string> lines;
    if (path.size() > 5 && path.substr(path.size() - 5) == ".json") {
        try {
            nlohmann::json j = nlohmann::json::parse(f);
            if (!j.is_object() || !j.contains("script") || !j["script"].is_array())
                throw std::runtime_error("expected {\"script\": [lines]}");
            for (auto& l : j["script"]) {
                if (!l.is_string()) throw std::runtime_error("every entry of \"script\" must be a string");
                lines.push_back(l.get<std::string>());
            }
        } catch (const std::exception& e) {
            if (err) *err = "input script " + path + ": " + e.what();
            return false;
        }
    } else {
        std::string l;
        while (std::getline(f, l)) lines.push_back(l);
    }
    return Parse(lines, path, err);
}

bool InputScript::Parse(const std::vector<std::string>& lines, const std::string& name, std::string* err) {
    name_ = name;
    commands_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text = lines[i];
        if (auto h = text.find('#'); h != std::string::npos) text.resize(h);
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string t; in >> t;) w.push_back(t);
        if (w.empty()) continue;
        Command c;
        c.line = static_cast<int>(i + 1);
        auto bad = [&](const std::string& why) {
            // A line from a .json script may hold line breaks; the message stays one line.
            std::string quoted;
            for (char ch : lines[i]) quoted += ch == '\n' ? "\\n" : ch == '\r' ? "\\r" : std::string(1, ch);
            if (err) *err = name + ":" + std::to_string(c.line) + ": " + why + ": '" + quoted + "'";
            commands_.clear();
            return false;
        };
        const std::string& op = w[0];
        if (op == "wait") {
            if (w.size() != 2) return bad("wait takes one count");
            std::string a = w[1];
            bool seconds = !a.empty() && a.back() == 's';
            if (seconds) a.pop_back();
            try {
                size_t used = 0;
                c.amount = std::stod(a, &used);
                if (used != a.size() || c.amount < 0 || !std::isfinite(c.amount)) return bad("bad wait");
            } catch (...) {
                return bad("bad wait");
            }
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
        } else {
            return bad("unknown command '" + op + "'");
        }
        commands_.push_back(c);
    }
    next_ = 0;
    return true;
}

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

Vec2 InputScript::Resolve(const Command& c, const RawInput& raw) const {
    float x = c.x.percent ? c.x.v / 100.0f * raw.screenWidth : c.x.v;
    float yTop = c.y.percent ? c.y.v / 100.0f * raw.screenHeight : c.y.v;
    return {x, static_cast<float>(raw.screenHeight) - yTop};
}

void InputScript::Sample(long long frame, RawInput& raw) {
    if (releaseNext_) {
        held_ = false;
        releaseNext_ = false;
    }
    double now = Engine::HasCurrent() ? Engine::Current().time().time : 0;
    while (next_ < commands_.size()) {
        if (waitUntilFrame_ >= 0 && frame < waitUntilFrame_) break;
        if (waitUntilTime_ >= 0 && now + 1e-6 < waitUntilTime_) break;
        waitUntilFrame_ = -1;
        waitUntilTime_ = -1;
        const Command& c = commands_[next_++];
        switch (c.op) {
            case Op::WaitFrames: waitUntilFrame_ = frame + static_cast<long long>(c.amount); break;
            case Op::WaitSeconds: waitUntilTime_ = now + c.amount; break;
            case Op::Down: held_ = true; pos_ = Resolve(c, raw); break;
            case Op::Move: pos_ = Resolve(c, raw); break;
            case Op::Up: held_ = false; break;
            case Op::FireDown: fire_ = true; break;
            case Op::FireUp: fire_ = false; break;
            case Op::Press:
            case Op::Tap: {
                Vec2 p;
                if (locate_ && locate_(c.path, p)) pos_ = p;
                held_ = true;
                if (c.op == Op::Tap) {
                    releaseNext_ = true;
                    waitUntilFrame_ = frame + 1;
                }
                break;
            }
        }
    }
    raw.pointerHeld = held_;
    raw.pointerPosition = pos_;
    raw.fire1 = fire_ || held_;
}

}  // namespace gc
