#pragma once
// The scheduler of sequences: each started sequence's record (owner, wait kind, due time), one
// queue per kind of wait and a heap for waits in seconds. The frame resumes each queue at its
// own point (Engine.h); killing a sequence destroys its coroutine frame at once, and a record
// killed while queued is dropped when its queue reaches it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/sequence/Sequence.h"

namespace gc {

class Behaviour;

struct SequenceRecord {
    Sequence::Handle handle;
    Behaviour* owner = nullptr;
    Handle ownerHandle;
    WaitKind kind = WaitKind::None;
    double until = 0;
    long long registeredFrame = 0;
    long long registeredStep = 0;
    uint64_t order = 0;
    bool dead = false;
    bool running = false;
    bool queued = false;
};

class SequenceScheduler {
public:
    // Waits are counted on this clock (the engine's).
    explicit SequenceScheduler(const TimeState& time) : time_(time) {}
    ~SequenceScheduler() { Clear(); }
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs `s` to its first wait inside this call; an inactive or destroyed owner starts nothing.
    void Start(Behaviour& owner, Sequence s);
    // Kills every sequence of `owner` (its object deactivated or destroyed, or asked to).
    void Stop(Behaviour& owner);
    size_t runningCount() const { return live_; }

private:
    friend class Engine;
    // The awaitables' way in: queues the sequence for its wait.
    friend void SuspendSequence(SequenceRecord* record, WaitKind kind, double seconds);
    void Suspend(SequenceRecord* r, WaitKind kind, double seconds);
    // The frame's resume points: after each physics step; after the frames (one-frame waits,
    // then waits in seconds that are due, by due time then start order); at the end of the frame.
    void ResumePhysicsWaits() { ResumeQueue(physicsQueue_, WaitKind::PhysicsStep); }
    void ResumeFrameWaits() {
        ResumeQueue(nextFrameQueue_, WaitKind::NextFrame);
        ResumeTimed();
    }
    void ResumeEndOfFrameWaits() { ResumeQueue(endOfFrameQueue_, WaitKind::EndOfFrame); }

    // Frees every record, queued or pooled, each once (the engine's teardown, after its objects).
    void Clear();

    void ResumeQueue(std::vector<SequenceRecord*>& queue, WaitKind kind);
    void ResumeTimed();
    void Resume(SequenceRecord* r);
    void FreeRecord(SequenceRecord* r) { recordPool_.push_back(r); }
    void Kill(SequenceRecord* r);

    const TimeState& time_;
    std::vector<SequenceRecord*> nextFrameQueue_, endOfFrameQueue_, physicsQueue_;
    struct TimedEntry {
        double until;
        uint64_t order;
        SequenceRecord* r;
        bool operator>(const TimedEntry& o) const {
            return until != o.until ? until > o.until : order > o.order;
        }
    };
    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>> timed_;
    std::vector<SequenceRecord*> recordPool_;
    uint64_t order_ = 0;
    size_t live_ = 0;
};

}  // namespace gc
