#pragma once
// The engine log: a line of text written exactly as given (UTF-8). The last lines are kept in
// memory (a bounded ring, so a session of any length holds no more) for tests, state dumps and
// --quit-on-log, and every line goes to the log file when one is set. Standard output shows
// notices, warnings and errors only, or every line when verbose.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gc {

class Log {
public:
    // Lines kept in memory: at least this many of the last ones, at most twice as many.
    static constexpr size_t kKept = 1000;
    // The log file is cut at this size: it becomes <file>.1 (replacing the one before) and a
    // new file starts, so the two hold the last 1-2 MiB of lines.
    static constexpr long kFileBytes = 1L << 20;

    enum class Level { Info, Notice, Warning, Error };
    static void Write(std::string_view line) { Add(Level::Info, line); }
    // A result the player of a command-line run asks for (the daily challenge's score).
    static void Notice(std::string_view line) { Add(Level::Notice, line); }
    // What a player or a tester should see: a file that cannot be saved, a device missing.
    static void Warn(std::string_view line) { Add(Level::Warning, line); }
    // Engine diagnostics (bad files, missing references...).
    static void Error(std::string_view line) { Add(Level::Error, line); }
    static void Add(Level level, std::string_view line);

    // The kept lines, oldest first.
    static const std::vector<std::string>& Lines();
    // Lines written since the start (or the last Clear), kept or not.
    static unsigned long long Count();
    static void Clear();
    static void SetEcho(bool toStdout);
    // true: standard output shows every line; false (the default): notices, warnings and errors.
    static void SetVerbose(bool all);
    static bool Contains(std::string_view line);
    // Appends every line to `path` from now on, the kept ones first; "" stops. A file that
    // cannot be opened is skipped without a word (the log has nowhere to say it but itself).
    static void SetFile(const std::string& path);
};

}  // namespace gc
