#include "support/GameDump.h"

#include <fstream>

namespace gc::test {

namespace {
const nlohmann::json kNull;
}

nlohmann::json LoadDump(const std::string& path) {
    std::ifstream f(path);
    if (!f) return {};
    return nlohmann::json::parse(f, nullptr, false);
}

const nlohmann::json& DumpObject(const nlohmann::json& dump, const std::string& path) {
    if (!dump.contains("objects")) return kNull;
    for (const auto& o : dump["objects"])
        if (o.value("path", "") == path) return o;
    return kNull;
}

const nlohmann::json& DumpFields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    const nlohmann::json& o = DumpObject(dump, path);
    if (o.is_null() || !o.contains("components")) return kNull;
    for (const auto& c : o["components"])
        if (c.value("type", "") == type) return c["fields"];
    return kNull;
}

int CountRoots(const nlohmann::json& dump, const std::string& prefix) {
    int n = 0;
    if (!dump.contains("objects")) return 0;
    for (const auto& o : dump["objects"]) {
        std::string p = o.value("path", "");
        if (p.rfind(prefix, 0) == 0 && p.find('/') == std::string::npos) ++n;
    }
    return n;
}

bool Logged(const nlohmann::json& dump, const std::string& line) {
    if (!dump.contains("log")) return false;
    for (const auto& l : dump["log"])
        if (l == line) return true;
    return false;
}

}  // namespace gc::test
