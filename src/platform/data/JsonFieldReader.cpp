/*
 * Matches a class's field list against a JSON object, one visit per field. Value() finds the JSON
 * for the visit, a reader converts it, and the first failure is kept and turns the later visits
 * into no-ops. Whether a RefReader was given decides which kind of field is written.
 */
#include "platform/data/JsonFieldReader.h"

namespace gc {
using nlohmann::json;

bool CheckRefShape(const json& value, std::string* err) {
    if (value.is_null() || value.is_string()) return true;
    if (value.is_object() && value.size() == 1 && value.begin().value().is_string()) return true;
    if (err)
        *err = "expected a path \"Root/Child\", {\"template\": name} or null, got " + DescribeJson(value);
    return false;
}

JsonFieldReader::JsonFieldReader(const json& fields, std::string typeName, const RefReader* refs)
    : fields_(fields), type_(std::move(typeName)), refs_(refs) {}

// Inside a list the current element is returned whatever the name, since elements have none of
// their own. Otherwise the name is noted as listed by the class, which CheckKeys relies on.
const json* JsonFieldReader::Value(const char* name) {
    if (!ok()) return nullptr;
    if (element_) return element_;
    seen_.insert(name);
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &*it;
}

void JsonFieldReader::Fail(const char* name, const std::string& message) {
    // Keeps the first error only, in a form such as "Type.points[2]: expected a number, got true".
    if (ok()) error_ = type_ + "." + name + index_ + ": " + message;
}

// Works only after the component's Fields() has run with this reader, because that walk fills
// seen_.
bool JsonFieldReader::CheckKeys(std::initializer_list<std::string_view> allowed) {
    if (!ok()) return false;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const std::string& key = it.key();
        if (seen_.count(key)) continue;
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (!known) {
            error_ = type_ + "." + key + ": unknown field";
            return false;
        }
    }
    return true;
}

void JsonFieldReader::VisitEnum(const char* name, int& v, const EnumNames& names) {
    const json* j = Value(name);
    // The reference pass leaves enums as they are, like the other plain values.
    if (!j || refs_) return;
    std::string msg;
    if (!ReadEnum(*j, names, v, &msg)) Fail(name, msg);
}

void JsonFieldReader::VisitRef(const char* name, RefField ref) {
    const json* j = Value(name);
    if (!j) return;
    std::string msg;
    if (!(refs_ ? (*refs_)(*j, ref, &msg) : CheckRefShape(*j, &msg))) Fail(name, msg);
}

void JsonFieldReader::VisitList(const char* name, ListAccess& list) {
    const json* j = Value(name);
    if (!j) return;
    if (!j->is_array()) {
        Fail(name, "expected an array, got " + DescribeJson(*j));
        return;
    }
    // Checked before resizing, so an oversized array never causes the allocation.
    if (j->size() > kMaxListSize) {
        Fail(name, "too many elements (" + std::to_string(j->size()) + ", at most " +
                       std::to_string(kMaxListSize) + ")");
        return;
    }
    // The value pass sizes the list; the reference pass finds it sized.
    if (!refs_) list.Resize(j->size());
    // Saved because an element may itself be a list, which gives indexes like "[1][0]" and must
    // hand back the outer position.
    const json* outerElement = element_;
    std::string outerIndex = index_;
    // The list may no longer have the array's length in the reference pass; with 2 slots and 3
    // values, two are read.
    size_t n = std::min(list.Size(), j->size());
    for (size_t i = 0; i < n && ok(); ++i) {
        element_ = &(*j)[i];
        index_ = outerIndex + "[" + std::to_string(i) + "]";
        list.VisitElement(*this, name, i);
    }
    element_ = outerElement;
    index_ = outerIndex;
}

}  // namespace gc
