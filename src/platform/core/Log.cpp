/*
 * Appends lines to one process-wide list and, while echo is on, copies them to standard output;
 * turning echo off does not stop the recording.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace gc {
namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(std::string_view line) {
    auto& s = State();
    s.lines.emplace_back(line);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed per line, so output does not wait in the buffer if the process ends abruptly.
        std::fflush(stdout);
    }
}
const std::vector<std::string>& Log::Lines() { return State().lines; }
void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool toStdout) { State().echo = toStdout; }
bool Log::Contains(std::string_view line) {
    auto& l = State().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
}
}  // namespace gc
