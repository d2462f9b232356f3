/*
 * Stores events in the order they arrive, copying each name because the string_view may not
 * outlive the call; Event's == lets a test compare whole lists.
 */
#pragma once
// Keeps every event in memory, for tests.
#include <string>
#include <vector>

#include "platform/store/ProgressionSink.h"

namespace gc {

class RecordingSink : public ProgressionSink {
public:
    struct Event {
        ProgressionStatus status;
        std::string name;
        bool operator==(const Event&) const = default;
    };
    void Record(ProgressionStatus status, std::string_view progressionName) override {
        events_.push_back({status, std::string(progressionName)});
    }
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

}  // namespace gc
