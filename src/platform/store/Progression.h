#pragma once
// Progression events (a level started, completed or failed), as scripts report them. The
// engine points the facade at a sink at startup; until then events are dropped.
#include <string_view>

#include "platform/store/ProgressionSink.h"
#include "platform/store/ProgressionStatus.h"
#include "platform/store/RecordingSink.h"
#include "platform/store/SqliteProgressionSink.h"

namespace gc {

class Progression {
public:
    // nullptr returns to the sink that drops everything. The sink is not owned.
    static void SetSink(ProgressionSink* sink);
    static ProgressionSink& Sink();
    static void Record(ProgressionStatus status, std::string_view progressionName);
};

}  // namespace gc
