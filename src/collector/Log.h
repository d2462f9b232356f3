#pragma once
// The collector's log: one line on stderr per start, stop and error, with the time. Never a
// payload, a token or a password.

#include <string>

namespace gc::collector {
void LogLine(const std::string& line);
}  // namespace gc::collector
