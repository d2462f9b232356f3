#pragma once
#include <string_view>

namespace gc {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail": the words stored in events.sqlite.
constexpr std::string_view ToString(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "start";
}

}  // namespace gc
