#pragma once
// Progression events (a level started, completed or failed), as scripts report them, to the
// current engine's ProgressionSink service (`engine.SetService<ProgressionSink>(sink)` at
// startup); with none set, events are dropped.
#include <string_view>

#include "platform/store/ProgressionSink.h"
#include "platform/store/ProgressionStatus.h"
#include "platform/store/RecordingSink.h"
#include "platform/store/SqliteProgressionSink.h"

namespace gc {

class Progression {
public:
    static ProgressionSink& Sink();
    static void Record(ProgressionStatus status, std::string_view progressionName);
};

}  // namespace gc
