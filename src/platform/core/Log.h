#pragma once
// The engine log: a line of text written exactly as given (UTF-8), to standard output by default,
// and kept in memory so tests and state dumps can read what was written.
#include <string>
#include <string_view>
#include <vector>

namespace gc {

class Log {
public:
    static void Write(std::string_view line);
    // Engine diagnostics (bad files, missing references...) use the same channel.
    static void Error(std::string_view line) { Write(line); }
    static const std::vector<std::string>& Lines();
    static void Clear();
    static void SetEcho(bool toStdout);
    static bool Contains(std::string_view line);
};

}  // namespace gc
