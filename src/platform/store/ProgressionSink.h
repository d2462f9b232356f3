#pragma once
// Where progression events go. The default writes them to a SQLite file; another transport
// (a network reporter, a test recorder) plugs in by implementing this.
#include <string_view>

#include "platform/store/ProgressionStatus.h"

namespace gc {

class ProgressionSink {
public:
    virtual ~ProgressionSink() = default;
    virtual void Record(ProgressionStatus status, std::string_view progressionName) = 0;
};

}  // namespace gc
