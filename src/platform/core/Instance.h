#pragma once
// A script class's shared instance, spelled as the scripts spell it:
//   static inline gc::Instance<PlayerManager> instance;   // set in OnCreate: instance = this;
// The handle lives in the current engine, not in the process: each engine starts with none, one
// engine's never shows in another's, and it reads as empty once its object is destroyed.
#include <cstddef>

#include "platform/core/Ref.h"

namespace gc {

namespace detail {
// A small number per type, given on first use, to index an engine's per-type tables.
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
}
// The current engine's shared-instance handle of a type slot (empty without an engine).
Handle ReadInstance(size_t slot);
void WriteInstance(size_t slot, Handle h);
}  // namespace detail

template <class T>
class Instance {
public:
    Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Instance& operator=(T* p) {
        detail::WriteInstance(Slot(), p ? p->GetHandle() : Handle{});
        return *this;
    }
    Instance& operator=(std::nullptr_t) {
        detail::WriteInstance(Slot(), Handle{});
        return *this;
    }
    Instance& operator=(const Ref<T>& r) {
        detail::WriteInstance(Slot(), r.GetHandle());
        return *this;
    }

    Ref<T> ref() const {
        Ref<T> r;
        r.SetHandle(detail::ReadInstance(Slot()));
        return r;
    }
    operator Ref<T>() const { return ref(); }
    T* Get() const { return ref().Get(); }
    T* operator->() const { return ref().operator->(); }
    T& operator*() const { return *ref(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    static size_t Slot() { return detail::TypeSlot<Instance<T>>(); }
};

}  // namespace gc
