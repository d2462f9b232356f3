#pragma once
// The events request's body, checked field by field before anything is stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collector/Store.h"

namespace gc::collector {

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::size_t kMaxEvents = 100;
constexpr std::int64_t kMaxSeq = 9007199254740991;  // 2^53 - 1: exact in every JSON reader
constexpr int kMaxLevel = 1000000;
// A device clock may run ahead; a day ahead of ours is a broken clock, not a time zone. Such an
// event is still taken (the device cannot mend its clock, and a refusal would hold its events
// back for ever): stored at our time of receipt, with the device's own time beside it.
constexpr std::int64_t kMaxAheadMs = 24LL * 3600 * 1000;

// Fills `out` and returns nothing, or returns a one-line reason for a 400.
std::optional<std::string> ParseBatch(std::string_view body, std::int64_t nowUnixMs, Batch& out);

// "YYYY-MM-DDTHH:MM:SS.mmmZ" to milliseconds since 1970, nothing if it is not a real time.
std::optional<std::int64_t> ParseUtc(std::string_view text);
// Milliseconds since 1970 back to "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string FormatUtc(std::int64_t unixMs);
// A calendar day "YYYY-MM-DD" to days since 1970.
std::optional<std::int64_t> ParseDay(std::string_view text);
// Days since 1970 back to "YYYY-MM-DD".
std::string FormatDay(std::int64_t days);

}  // namespace gc::collector
