/*
 * Hands out table slots to objects and takes them back, raising a slot's generation on reuse so
 * that handles from before no longer match.
 */
#include "platform/core/Object.h"

#include <atomic>

#include "platform/core/Engine.h"

namespace gc {
namespace {
// World ids are never reused within a process (0 is no world).
std::atomic<uint32_t> lastWorld{0};
}  // namespace

// Entry 0 is a filler that is not handed out, because slot 0 means the empty handle.
ObjectTable::ObjectTable() : world_(++lastWorld) { entries_.push_back({}); }

Handle ObjectTable::Add(Object* object) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
    }
    Entry& e = entries_[slot];
    if (++e.gen == 0) e.gen = 1;  // generation 0 never matches a live handle
    e.object = object;
    object->handle_ = {slot, e.gen, world_};
    return object->handle_;
}

void ObjectTable::Remove(Handle h) {
    if (h.world != world_ || h.slot == 0 || h.slot >= entries_.size()) return;
    Entry& e = entries_[h.slot];
    // A stale handle or a second Remove ends here, so a slot cannot enter free_ twice.
    if (e.gen != h.gen || !e.object) return;
    e.object->handle_ = {};
    e.object = nullptr;
    free_.push_back(h.slot);
}

void ObjectTable::SetNextGenerationForTest(uint32_t gen) {
    // One less than asked, because Add increments before use.
    for (uint32_t slot : free_) entries_[slot].gen = gen - 1;
}

ObjectTable& Objects() { return Engine::Current().world().objects(); }

}  // namespace gc
