#pragma once
// Appends progression events to <dataDir>/events.sqlite, table events(seq, utc, status, name).
// Each event is committed as it is recorded: events are a few per level, and a sink that needed
// the frame loop to flush it would tie every other transport to the frame too. A write that
// fails keeps the event queued (in order) and retries with the next one; with no usable file
// the recent events are kept in memory only.
//
// The same file keeps the outbox: one row of table outbox(install, delivered, sharing) with the
// install id the rows' seqs belong to, the highest seq that needs no sending any more (the
// collector acknowledged it, or it was recorded while the player did not share), and whether
// the player shares now. Files of earlier builds get the table at open; no row changes.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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

    // The outbox. Usable once the file is open; without it nothing is to be uploaded.
    struct StoredEvent {
        long long seq = 0;
        std::string utc, status, name;
    };
    bool OutboxReady() const { return outboxReady_; }
    // 32 lowercase hex digits, made once per file: a fresh file numbers its rows from 1 again,
    // so it is a new install as far as the collector can tell.
    const std::string& InstallId() const { return install_; }
    long long LastSeq() const { return lastSeq_; }
    long long Delivered() const { return delivered_; }
    bool Sharing() const { return sharing_; }
    // Rows after `seq`, in order, at most `limit`.
    std::vector<StoredEvent> ReadAfter(long long seq, std::size_t limit);
    // Everything up to `seq` needs no sending (never moves back). Kept in memory at once; a
    // write that fails is tried again with the next change or at close (a row sent again is a
    // no-op for the collector).
    void MarkDelivered(long long seq);
    // The player's answer changed: whatever is in the file so far is never sent.
    void SetSharing(bool on);

private:
    struct Event {
        std::string utc;
        ProgressionStatus status;
        std::string name;
    };
    bool Flush();
    bool OpenOutbox();
    void SaveOutbox();

    SqliteFile file_;
    SqliteStatement insert_, begin_, commit_, rollback_, readAfter_, saveOutbox_;
    std::deque<Event> pending_;
    bool failing_ = false;
    bool outboxReady_ = false, outboxDirty_ = false, sharing_ = false;
    std::string install_;
    long long lastSeq_ = 0, delivered_ = 0;
};

}  // namespace gc
