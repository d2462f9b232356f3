/*
 * Keeps a process-wide table from type name to component type, filled by Add and searched by Find.
 * It stores bare pointers, so an added type must outlive its use.
 */
#include "platform/data/ComponentRegistry.h"

#include <map>

namespace gc {
namespace {
std::map<std::string, const ComponentType*, std::less<>>& Table() {
    // Built on the first call, so registering from another file's static initializer works too.
    static std::map<std::string, const ComponentType*, std::less<>> table;
    return table;
}
}  // namespace

void ComponentRegistry::Add(const ComponentType& type) { Table()[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : Table()) names.push_back(name);
    return names;
}

}  // namespace gc
