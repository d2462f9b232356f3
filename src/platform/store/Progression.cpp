/*
 * Forwards progression events to one process-wide sink; `current` is never null, because SetSink()
 * replaces null with the dropping sink, so Record() needs no check.
 */
#include "platform/store/Progression.h"

namespace gc {
namespace {
class DroppingSink final : public ProgressionSink {
public:
    void Record(ProgressionStatus, std::string_view) override {}
};

DroppingSink dropping;
ProgressionSink* current = &dropping;
}  // namespace

void Progression::SetSink(ProgressionSink* sink) { current = sink ? sink : &dropping; }
ProgressionSink& Progression::Sink() { return *current; }
void Progression::Record(ProgressionStatus status, std::string_view progressionName) {
    current->Record(status, progressionName);
}

}  // namespace gc
