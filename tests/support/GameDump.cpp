/*
 * Looks things up in a parsed state dump. The single-object lookups return references into the
 * json passed in, or to one shared null value on a miss, so the caller must keep the dump alive
 * while using them. DumpRoots hands out copies instead. An absent section counts as a miss, not an
 * error.
 */
#include "support/GameDump.h"

#include <fstream>

namespace gc::test {

namespace {
const nlohmann::json kNull;
}

nlohmann::json LoadDump(const std::string& path) {
    std::ifstream f(path);
    if (!f) return {};
    // With exceptions off, malformed text gives a discarded value. It contains no keys, so the
    // lookups treat it like an empty dump.
    return nlohmann::json::parse(f, nullptr, false);
}

const nlohmann::json& DumpObject(const nlohmann::json& dump, const std::string& path) {
    if (!dump.contains("objects")) return kNull;
    for (const auto& o : dump["objects"])
        if (o.value("path", "") == path) return o;
    return kNull;
}

namespace {
// The entry `key` of the first component of that type on the object at `path`.
const nlohmann::json& ComponentEntry(const nlohmann::json& dump, const std::string& path, const std::string& type,
                                     const char* key) {
    const nlohmann::json& o = DumpObject(dump, path);
    if (o.is_null() || !o.contains("components")) return kNull;
    // The first component of the type decides: without the key the answer is null, even if a later
    // one has it.
    for (const auto& c : o["components"])
        if (c.value("type", "") == type) return c.contains(key) ? c[key] : kNull;
    return kNull;
}
}  // namespace

const nlohmann::json& DumpFields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    return ComponentEntry(dump, path, type, "fields");
}

const nlohmann::json& DumpRunState(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    return ComponentEntry(dump, path, type, "state");
}

std::vector<nlohmann::json> DumpRoots(const nlohmann::json& dump, const std::string& prefix) {
    std::vector<nlohmann::json> out;
    if (!dump.contains("objects")) return out;
    for (const auto& o : dump["objects"]) {
        std::string p = o.value("path", "");
        // Prefix "Box" takes "Box" and "Box2" but not "Box/Lid".
        if (p.rfind(prefix, 0) == 0 && p.find('/') == std::string::npos) out.push_back(o);
    }
    return out;
}

int CountRoots(const nlohmann::json& dump, const std::string& prefix) {
    return static_cast<int>(DumpRoots(dump, prefix).size());
}

bool Logged(const nlohmann::json& dump, const std::string& line) {
    if (!dump.contains("log")) return false;
    for (const auto& l : dump["log"])
        if (l == line) return true;
    return false;
}

}  // namespace gc::test
