#pragma once
// The daily challenge's results: a submission's body checked field by field (its replay's
// header too) before any re-play, the names players are shown by, and the score a board sorts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gc::collector {

// A try of a few minutes is some 100 KiB of replay; ten minutes of input is the most a day's
// level can take, and more is refused before it is read.
constexpr std::size_t kMaxReplayBytes = 1024 * 1024;
constexpr std::size_t kMaxDailyBodyBytes = kMaxReplayBytes + 4096;
constexpr int kMaxReplayFrames = 36000;
// Results of the last month are taken (an offline phone sends late); none for tomorrow's day
// beyond the date line.
constexpr std::int64_t kDailyDaysBack = 30;
constexpr int kBoardSize = 100;

struct DailySubmission {
    std::string date;  // YYYY-MM-DD, checked
    std::string install, build, platform;
    bool won = false;
    int frames = 0;
    double percent = 0;
    std::string replay;  // format 2 text, header and every line checked
};

// Fills `out` and returns nothing, or a one-line reason for a 400.
std::optional<std::string> ParseDailySubmission(const std::string& date, std::string_view body,
                                                std::int64_t nowUnixMs, DailySubmission& out);

// The day a path names, within the days taken; nothing otherwise.
std::optional<std::int64_t> DailyDay(const std::string& date, std::int64_t nowUnixMs);

// "Swift Fox 42": made from the install id, the same wherever it is shown, nothing to moderate.
std::string PlayerName(const std::string& install);

// Lower ranks higher: a win by its frames; every loss after every win, by the share it had done.
std::int64_t DailyScore(bool won, int frames, double percent);

bool IsInstallId(const std::string& s);

}  // namespace gc::collector
