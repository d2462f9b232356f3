/*
 * Copies a component by walking its field list twice: Gather walks the source and records a
 * pointer or value per field, then Apply walks the destination and uses up those records in the
 * same order. Fields are not matched by name, so both walks must meet the same fields in the same
 * sequence. References go through the remap function instead of being copied as they are.
 */
#include "platform/core/FieldCopy.h"

#include <vector>

namespace gc {
namespace {

// One visited field. The pointers lead into the source component, so it must stay alive and its
// lists unresized until Apply is done.
struct Gathered {
    void* p = nullptr;
    size_t n = 0;  // list size, for lists
    int value = 0;  // enums and bools are visited through a temporary: keep the value itself
};

class Gather : public FieldVisitor {
public:
    explicit Gather(std::vector<Gathered>& into) : out(into) { out.clear(); }
    std::vector<Gathered>& out;
    void Visit(const char*, bool& v) override { out.push_back({nullptr, 0, v}); }
    void Visit(const char*, int& v) override { out.push_back({&v}); }
    void Visit(const char*, float& v) override { out.push_back({&v}); }
    void Visit(const char*, double& v) override { out.push_back({&v}); }
    void Visit(const char*, std::string& v) override { out.push_back({&v}); }
    void Visit(const char*, Vec2& v) override { out.push_back({&v}); }
    void Visit(const char*, Vec3& v) override { out.push_back({&v}); }
    void Visit(const char*, Quat& v) override { out.push_back({&v}); }
    void Visit(const char*, Color& v) override { out.push_back({&v}); }
    void VisitEnum(const char*, int& v, const EnumNames&) override { out.push_back({nullptr, 0, v}); }
    void VisitRef(const char*, RefField r) override { out.push_back({&r.ref}); }
    void VisitList(const char* name, ListAccess& list) override {
        // The size goes in ahead of the elements: a list of three floats becomes four records,
        // size 3 and then three pointers.
        out.push_back({nullptr, list.Size()});
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, name, i);
    }
};

class Apply : public FieldVisitor {
public:
    Apply(const std::vector<Gathered>& in, const RemapFn& remap) : in_(in), remap_(remap) {}
    void Visit(const char*, bool& v) override {
        if (i_ < in_.size()) v = in_[i_++].value != 0;
    }
    void Visit(const char*, int& v) override { Copy(v); }
    void Visit(const char*, float& v) override { Copy(v); }
    void Visit(const char*, double& v) override { Copy(v); }
    void Visit(const char*, std::string& v) override { Copy(v); }
    void Visit(const char*, Vec2& v) override { Copy(v); }
    void Visit(const char*, Vec3& v) override { Copy(v); }
    void Visit(const char*, Quat& v) override { Copy(v); }
    void Visit(const char*, Color& v) override { Copy(v); }
    void VisitEnum(const char*, int& v, const EnumNames&) override {
        if (i_ < in_.size()) v = in_[i_++].value;
    }
    void VisitRef(const char*, RefField r) override {
        if (i_ >= in_.size()) return;
        const RefBase& src = *static_cast<const RefBase*>(in_[i_++].p);
        Object* target = src.GetObject();
        if (!target) {
            r.ref.SetHandle(src.GetHandle());  // keep a dangling handle dangling
            return;
        }
        r.ref.SetObject(remap_(target));
    }
    void VisitList(const char* name, ListAccess& list) override {
        if (i_ >= in_.size()) return;
        list.Resize(in_[i_++].n);
        for (size_t k = 0; k < list.Size(); ++k) list.VisitElement(*this, name, k);
    }

private:
    template <class T>
    void Copy(T& v) {
        // Once the records run out, v keeps its value. Types are not checked, so a different field
        // order would read p as the wrong type.
        if (i_ < in_.size()) v = *static_cast<const T*>(in_[i_++].p);
    }
    const std::vector<Gathered>& in_;
    const RemapFn& remap_;
    size_t i_ = 0;
};

}  // namespace

void CopyFields(Component& from, Component& to, const RemapFn& remap) {
    // Gather clears the list but its capacity stays. As it is shared, a Fields method must not
    // start another CopyFields on the same thread.
    thread_local std::vector<Gathered> fields;  // one list for every copy (clones are frequent)
    Gather g(fields);
    from.Fields(g);
    Apply a(g.out, remap);
    to.Fields(a);
}

}  // namespace gc
