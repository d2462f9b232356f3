#pragma once
// Every script and engine component lists its fields once, in declaration order, in
// `void Fields(FieldVisitor&)`. The one list serves scene loading, cloning and state dumps.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gc {

// Names of an enum's values, in order of their integer values (or with explicit values).
struct EnumNames {
    std::vector<std::pair<const char*, int>> values;
};

// Type-erased access to a reference field: which kind of target it accepts.
struct RefField {
    RefBase& ref;
    bool (*accepts)(Object*);  // true when the object is of the field's target type
    const char* typeName;      // for messages
    bool asset = false;        // refers to a template or material asset by name
};

template <class T>
bool RefAccepts(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
template <class T>
const char* RefTypeName() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return "object";
}

// Type-erased access to a std::vector field.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(class FieldVisitor& v, const char* name, size_t i) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, double& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, Vec2& v) = 0;
    virtual void Visit(const char* name, Vec3& v) = 0;
    virtual void Visit(const char* name, Quat& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void VisitEnum(const char* name, int& v, const EnumNames& names) = 0;
    virtual void VisitRef(const char* name, RefField ref) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;

    // The one call scripts write: v("speed", speed);
    template <class T>
    void operator()(const char* name, T& field);
    // Enum fields: v.Enum("mode", mode, kModeNames);
    template <class E>
    void Enum(const char* name, E& field, const EnumNames& names) {
        int i = static_cast<int>(field);
        VisitEnum(name, i, names);
        field = static_cast<E>(i);
    }
    // A reference that names an asset (a template or material) instead of a scene object.
    template <class T>
    void Asset(const char* name, Ref<T>& field);
    // Run-time state: copied into clones and shown in state dumps, but never read from scene
    // data (a scene file that names it is refused as naming an unknown field).
    template <class T>
    void State(const char* name, T& field) {
        if (!readsSceneData()) (*this)(name, field);
    }
    virtual bool readsSceneData() const { return false; }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class E>
class VectorAccess : public ListAccess {
public:
    explicit VectorAccess(std::vector<E>& v) : v_(v) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    void VisitElement(FieldVisitor& visitor, const char* name, size_t i) override {
        if constexpr (std::is_same_v<E, bool>) {
            bool b = v_[i];
            visitor(name, b);
            v_[i] = b;
        } else {
            visitor(name, v_[i]);
        }
    }

private:
    std::vector<E>& v_;
};

template <class T>
void FieldVisitor::operator()(const char* name, T& field) {
    if constexpr (IsRef<T>::value) {
        field.SetFieldName(name);
        using Target = typename IsRef<T>::Target;
        VisitRef(name, RefField{field, &RefAccepts<Target>, RefTypeName<Target>()});
    } else if constexpr (requires { typename T::value_type; T{}.resize(0); } &&
                         !std::is_same_v<T, std::string>) {
        VectorAccess<typename T::value_type> access(field);
        VisitList(name, access);
    } else {
        Visit(name, field);
    }
}

template <class T>
void FieldVisitor::Asset(const char* name, Ref<T>& field) {
    field.SetFieldName(name);
    VisitRef(name, RefField{field, &RefAccepts<T>, RefTypeName<T>(), true});
}

}  // namespace gc
