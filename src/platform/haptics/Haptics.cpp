#include "platform/haptics/Haptics.h"

namespace gc {
namespace {
bool g_output = false;
bool g_allowed = true;
int g_count = 0;
std::vector<int> g_last;
}  // namespace

void Haptics::SetOutputEnabled(bool on) { g_output = on; }
void Haptics::SetAllowed(bool on) { g_allowed = on; }
bool Haptics::allowed() { return g_allowed; }

void Haptics::Vibrate(const std::vector<int>& pattern) {
    if (!g_allowed || pattern.empty()) return;
    ++g_count;
    g_last = pattern;
    if (g_output) HapticsOutput(pattern);
}

int Haptics::count() { return g_count; }
const std::vector<int>& Haptics::last() { return g_last; }
void Haptics::ResetCount() {
    g_count = 0;
    g_last.clear();
}

}  // namespace gc
