#pragma once
// Every scene object and component lives in one slot table. A handle is slot + generation +
// world: a freed slot keeps its generation and reuse bumps it, so old handles read as empty,
// and each engine's table has a world id of its own, so a handle kept from another engine
// (whose generations started over) reads as empty too instead of naming a stranger.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gc {

struct Handle {
    uint32_t slot = 0;  // 0 is the empty handle
    uint32_t gen = 0;
    uint32_t world = 0;  // the table that made it; 0 in none
    constexpr bool operator==(const Handle&) const = default;
    constexpr bool IsNull() const { return slot == 0; }
};

class Object {
public:
    virtual ~Object() = default;
    Handle GetHandle() const { return handle_; }

private:
    friend class ObjectTable;
    Handle handle_;
};

class ObjectTable {
public:
    ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    uint32_t world() const { return world_; }
    Handle Add(Object* object);
    void Remove(Handle h);
    Object* Get(Handle h) const {
        if (h.world != world_ || h.slot == 0 || h.slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[h.slot];
        return e.gen == h.gen ? e.object : nullptr;
    }
    size_t LiveCount() const { return entries_.size() - 1 - free_.size(); }
    // Tests only: force the generation a slot will get next, to exercise wrap-around.
    void SetNextGenerationForTest(uint32_t gen);

private:
    struct Entry {
        Object* object = nullptr;
        uint32_t gen = 0;
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    uint32_t world_;
};

// The table of the running engine; set by Engine's constructor.
ObjectTable& Objects();

}  // namespace gc
