#include "platform/haptics/Haptics.h"

#include "platform/core/Engine.h"

namespace gc {
namespace {

// The engine's: each run (and each test's engine) starts with no output, vibration allowed and
// nothing felt yet.
struct HapticsState {
    bool output = false;
    bool allowed = true;
    int count = 0;
};

HapticsState& State() { return Engine::Current().Own<HapticsState>(); }

}  // namespace

void Haptics::SetOutputEnabled(bool on) { State().output = on; }
void Haptics::SetAllowed(bool on) { State().allowed = on; }

void Haptics::Vibrate(const std::vector<int>& pattern) {
    HapticsState& s = State();
    if (!s.allowed || pattern.empty()) return;
    ++s.count;
    if (s.output) HapticsOutput(pattern);
}

int Haptics::count() { return State().count; }

}  // namespace gc
