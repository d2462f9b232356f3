/*
 * Runs coroutines in slices: Start runs one to its first wait, Suspend files its record under that
 * kind of wait, and ResumeQueue and ResumeTimed hand due records back to Resume. The running,
 * queued and dead flags decide what may be freed: Kill leaves a running frame for Resume to
 * destroy, and a record returns to the pool only once no queue points to it.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"

namespace gc {

void SequenceScheduler::Start(Behaviour& owner, Sequence s) {
    if (!s.Valid()) return;
    GameObject* o = owner.gameObject();
    if (!o || !o->activeInHierarchy() || o->isDestroyed()) return;  // inactive scripts start nothing
    SequenceRecord* r;
    if (!recordPool_.empty()) {
        // A pooled record still has dead set from its last use, so every field is reset.
        r = recordPool_.back();
        recordPool_.pop_back();
        *r = SequenceRecord{};
    } else {
        r = new SequenceRecord();
    }
    r->handle = s.Release();
    r->handle.promise().record = r;
    r->owner = &owner;
    r->ownerHandle = owner.GetHandle();
    // Listed before the first run, so that a Stop made during that run finds it and Resume can
    // remove it if it finishes at once.
    owner.sequences_.push_back(r);
    ++live_;
    Resume(r);
}

void SequenceScheduler::Suspend(SequenceRecord* r, WaitKind kind, double seconds) {
    if (!r || r->dead) return;
    r->kind = kind;
    r->registeredFrame = time_.frameCount;
    r->registeredStep = time_.physicsStepCount;
    r->order = ++order_;
    r->queued = true;
    switch (kind) {
        case WaitKind::Seconds:
            r->until = time_.time + seconds;
            timed_.push({r->until, r->order, r});
            break;
        case WaitKind::NextFrame: nextFrameQueue_.push_back(r); break;
        case WaitKind::EndOfFrame: endOfFrameQueue_.push_back(r); break;
        case WaitKind::PhysicsStep: physicsQueue_.push_back(r); break;
        // No queue holds the record here, so the flag is taken back; left set, Kill would leave
        // the record to a queue that never reaches it.
        case WaitKind::None: r->queued = false; break;
    }
}

void SequenceScheduler::Resume(SequenceRecord* r) {
    r->running = true;
    r->kind = WaitKind::None;
    r->handle.resume();
    r->running = false;
    bool done = r->handle.done();
    if (done && !r->dead) {
        if (auto err = r->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                ReportScriptError(r->owner, "sequence", e.what());
            } catch (...) {
                ReportScriptError(r->owner, "sequence", "unknown error");
            }
        }
        auto& list = r->owner->sequences_;
        list.erase(std::remove(list.begin(), list.end(), r), list.end());
        r->dead = true;
        --live_;
    }
    // Either finished just now or killed during its own run, when Kill could not destroy the frame
    // under it.
    if (r->dead) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        if (!r->queued) FreeRecord(r);
    }
}

void SequenceScheduler::Kill(SequenceRecord* r) {
    if (r->dead) return;
    r->dead = true;
    --live_;
    if (!r->running) {
        r->handle.destroy();
        r->handle = {};
        if (!r->queued) FreeRecord(r);
    }
}

void SequenceScheduler::Stop(Behaviour& owner) {
    // Swapped out first, because destroying a frame runs destructors, which may change the owner's
    // list during the loop.
    std::vector<SequenceRecord*> list;
    list.swap(owner.sequences_);
    for (SequenceRecord* r : list) Kill(r);
}

void SequenceScheduler::ResumeQueue(std::vector<SequenceRecord*>& queue, WaitKind kind) {
    if (queue.empty()) return;
    std::vector<SequenceRecord*> batch;
    // A sequence that waits again lands in the emptied queue, not in this batch, so one looping on
    // end-of-frame waits runs once per pass.
    batch.swap(queue);
    for (SequenceRecord* r : batch) {
        if (r->dead) {
            r->queued = false;
            FreeRecord(r);
            continue;
        }
        bool due = true;
        if (kind == WaitKind::NextFrame) due = r->registeredFrame < time_.frameCount;
        if (kind == WaitKind::PhysicsStep) due = r->registeredStep < time_.physicsStepCount;
        if (!due) {
            queue.push_back(r);
            continue;
        }
        r->queued = false;
        Resume(r);
    }
}

void SequenceScheduler::ResumeTimed() {
    // Entries held back stay out of the heap until the loop ends: a wait of 0 seconds would
    // otherwise be on top again at once, and the loop would not finish.
    std::vector<TimedEntry> later;
    while (!timed_.empty() && timed_.top().until <= time_.time + kTimeEpsilon) {
        TimedEntry e = timed_.top();
        timed_.pop();
        SequenceRecord* r = e.r;
        if (r->dead) {
            r->queued = false;
            FreeRecord(r);
            continue;
        }
        if (r->registeredFrame >= time_.frameCount) {  // a wait never ends in the frame it began
            later.push_back(e);
            continue;
        }
        r->queued = false;
        Resume(r);
    }
    for (auto& e : later) timed_.push(e);
}

void SequenceScheduler::Clear() {
    // Killed sequences still queued sit in a queue and maybe the pool: each record once.
    std::vector<SequenceRecord*> records = recordPool_;
    for (auto* q : {&nextFrameQueue_, &endOfFrameQueue_, &physicsQueue_})
        records.insert(records.end(), q->begin(), q->end());
    for (; !timed_.empty(); timed_.pop()) records.push_back(timed_.top().r);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (SequenceRecord* r : records) {
        // A record killed earlier has a null handle; a live one still owns its frame.
        if (r->handle) r->handle.destroy();
        delete r;
    }
    recordPool_.clear();
    nextFrameQueue_.clear();
    endOfFrameQueue_.clear();
    physicsQueue_.clear();
}

}  // namespace gc
