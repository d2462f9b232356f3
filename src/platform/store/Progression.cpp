/*
 * Passes progression events to the sink registered on the current engine, looked up again at every
 * call, or to an engine-owned one that discards them when none is registered.
 */
#include "platform/store/Progression.h"

#include "platform/core/Engine.h"

namespace gc {
namespace {
class DroppingSink final : public ProgressionSink {
public:
    void Record(ProgressionStatus, std::string_view) override {}
};
}  // namespace

ProgressionSink& Progression::Sink() {
    Engine& engine = Engine::Current();
    if (ProgressionSink* s = engine.Service<ProgressionSink>()) return *s;
    return engine.Own<DroppingSink>();
}
void Progression::Record(ProgressionStatus status, std::string_view progressionName) {
    Sink().Record(status, progressionName);
}

}  // namespace gc
