/*
 * Sends each line to up to three places: the bounded list in memory, the log file if one is open,
 * and standard output if echo and level allow it. A single LogState holds the settings and the
 * lines, and Add is the path that all levels share.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace gc {
namespace {
struct LogState {
    std::vector<std::string> lines;
    unsigned long long count = 0;
    bool echo = true;
    bool verbose = false;
    std::string path;
    std::FILE* file = nullptr;
    long fileBytes = 0;

    void ToFile(std::string_view line) {
        if (!file) return;
        // The extra 1 is the newline. A line longer than the limit still goes whole into an empty
        // file, because rotation needs fileBytes above 0.
        if (fileBytes + static_cast<long>(line.size()) + 1 > Log::kFileBytes && fileBytes > 0) {
            std::fclose(file);
            std::rename(path.c_str(), (path + ".1").c_str());
            file = std::fopen(path.c_str(), "w");
            fileBytes = 0;
            if (!file) return;
        }
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
        fileBytes += static_cast<long>(line.size()) + 1;
    }
};
// Built on first use, so logging also works from static initialisers elsewhere.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Add(Level level, std::string_view line) {
    auto& s = State();
    // Dropped a half at a time: one move of the kept lines per kKept lines written.
    if (s.lines.size() >= 2 * kKept) s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(kKept));
    // At 2000 kept lines the oldest 1000 have just gone, so this one becomes number 1001.
    s.lines.emplace_back(line);
    ++s.count;
    s.ToFile(line);
    if (s.echo && (s.verbose || level != Level::Info)) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}
const std::vector<std::string>& Log::Lines() { return State().lines; }
unsigned long long Log::Count() { return State().count; }
void Log::Clear() {
    State().lines.clear();
    State().count = 0;
}
void Log::SetEcho(bool toStdout) { State().echo = toStdout; }
void Log::SetVerbose(bool all) { State().verbose = all; }
bool Log::Contains(std::string_view line) {
    auto& l = State().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
}
void Log::SetFile(const std::string& path) {
    auto& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.fileBytes = 0;
    if (path.empty()) return;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return;
    // The position of a file opened for appending is not reliably its end until moved there, and
    // rotation counts from the existing size.
    std::fseek(s.file, 0, SEEK_END);
    s.fileBytes = std::ftell(s.file);
    for (const std::string& l : s.lines) s.ToFile(l);
}
}  // namespace gc
