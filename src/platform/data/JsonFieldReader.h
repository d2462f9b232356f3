#pragma once
// Reads one component's fields from its JSON object through the class's own field list. Two
// passes: the value pass sets everything but references (and checks their shape and the keys);
// the reference pass, run once every object of the file exists, points the references.
// A key the JSON does not have leaves its field at the value it had.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/FieldVisitor.h"
#include "platform/data/JsonValues.h"

namespace gc {

// Points `ref` at what `value` names; false with a message when it names nothing fitting.
using RefReader = std::function<bool(const nlohmann::json& value, RefField ref, std::string* err)>;

// The value of a reference: null, "Root/Child" or {"template": "Name"} (any asset kind).
bool CheckRefShape(const nlohmann::json& value, std::string* err);

class JsonFieldReader : public FieldVisitor {
public:
    static constexpr size_t kMaxListSize = 65536;

    // Without `refs` this is the value pass.
    JsonFieldReader(const nlohmann::json& fields, std::string typeName, const RefReader* refs = nullptr);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }  // "Type.field: message"
    // After the value pass: refuses a key the class does not list, other than `allowed`.
    bool CheckKeys(std::initializer_list<std::string_view> allowed);

    void Visit(const char* name, bool& v) override { Read(name, v, gc::ReadBool); }
    void Visit(const char* name, int& v) override { Read(name, v, gc::ReadInt); }
    void Visit(const char* name, float& v) override { Read(name, v, gc::ReadFloat); }
    void Visit(const char* name, double& v) override { Read(name, v, gc::ReadDouble); }
    void Visit(const char* name, std::string& v) override { Read(name, v, gc::ReadString); }
    void Visit(const char* name, Vec2& v) override { Read(name, v, gc::ReadVec2); }
    void Visit(const char* name, Vec3& v) override { Read(name, v, gc::ReadVec3); }
    void Visit(const char* name, Quat& v) override { Read(name, v, gc::ReadEuler); }
    void Visit(const char* name, Color& v) override { Read(name, v, gc::ReadColor); }
    void VisitEnum(const char* name, int& v, const EnumNames& names) override;
    bool readsSceneData() const override { return true; }
    void VisitRef(const char* name, RefField ref) override;
    void VisitList(const char* name, ListAccess& list) override;

private:
    const nlohmann::json* Value(const char* name);
    void Fail(const char* name, const std::string& message);
    template <class T>
    void Read(const char* name, T& field, bool (*reader)(const nlohmann::json&, T&, std::string*)) {
        const nlohmann::json* j = Value(name);
        if (!j || refs_) return;
        std::string msg;
        if (!reader(*j, field, &msg)) Fail(name, msg);
    }

    const nlohmann::json& fields_;
    std::string type_;
    const RefReader* refs_;
    const nlohmann::json* element_ = nullptr;  // inside a list: the element being read
    std::string index_;                        // inside a list: "[3]"
    std::unordered_set<std::string> seen_;
    std::string error_;
};

}  // namespace gc
