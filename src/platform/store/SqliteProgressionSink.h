#pragma once
// Appends progression events to <dataDir>/events.sqlite, table events(seq, utc, status, name).
// Each event is committed as it is recorded: events are a few per level, and a sink that needed
// the frame loop to flush it would tie every other transport to the frame too. A write that
// fails keeps the event queued (in order) and retries with the next one; with no usable file
// the recent events are kept in memory only.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/store/ProgressionSink.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/SqliteStatement.h"

namespace gc {

class SqliteProgressionSink : public ProgressionSink {
public:
    SqliteProgressionSink() = default;
    explicit SqliteProgressionSink(const std::string& dataDir) { Open(dataDir); }
    SqliteProgressionSink(const SqliteProgressionSink&) = delete;
    SqliteProgressionSink& operator=(const SqliteProgressionSink&) = delete;
    ~SqliteProgressionSink() override { Close(); }

    // Same rules as the settings file: a damaged file is moved aside, an unusable directory
    // gives one log line and false.
    bool Open(const std::string& dataDir);
    void Close();
    bool IsPersistent() const { return file_.Handle() != nullptr; }
    const std::string& Path() const { return file_.Path(); }

    void Record(ProgressionStatus status, std::string_view progressionName) override;
    // Events not yet in the file.
    std::size_t PendingCount() const { return pending_.size(); }

    // Bound on what is held while the file cannot be written; the oldest go first.
    static constexpr std::size_t kMaxPending = 4096;

private:
    struct Event {
        std::string utc;
        ProgressionStatus status;
        std::string name;
    };
    bool Flush();

    SqliteFile file_;
    SqliteStatement insert_, begin_, commit_, rollback_;
    std::deque<Event> pending_;
    bool failing_ = false;
};

}  // namespace gc
