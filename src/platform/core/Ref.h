#pragma once
// Ref<T>: a generation-checked handle to an object or component. It reads as empty once its
// target is destroyed; using an empty one throws MissingReference, which the engine catches at
// the callback boundary and logs, so a missing scene reference never crashes the game.
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"

namespace gc {

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& o) : handle_(o.handle_), field_(o.field_) {}
    RefBase& operator=(const RefBase& o) {
        handle_ = o.handle_;
        if (!field_) field_ = o.field_;
        return *this;
    }
    Object* GetObject() const { return Objects().Get(handle_); }
    Handle GetHandle() const { return handle_; }
    void SetHandle(Handle h) { handle_ = h; }
    void SetObject(Object* o) { handle_ = o ? o->GetHandle() : Handle{}; }
    // The field name, for the MissingReference message; set when the field list is visited.
    void SetFieldName(const char* name) { field_ = name; }
    const char* FieldName() const { return field_; }
    [[noreturn]] void ThrowMissing(const char* typeName) const;

protected:
    Handle handle_;
    const char* field_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { SetObject(p); }
    Ref(T& p) { SetObject(&p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) { handle_ = o.GetHandle(); }
    Ref& operator=(T* p) { SetObject(p); return *this; }
    Ref& operator=(std::nullptr_t) { handle_ = {}; return *this; }

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* p = Get();
        if (!p) ThrowMissing(TypeLabel());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    static const char* TypeLabel() {
        if constexpr (requires { T::kTypeName; }) return T::kTypeName;
        else return "object";
    }
};

}  // namespace gc
