/*
 * Backs lookup of component types by name with an ordered map that each engine owns.
 */
#include "platform/data/ComponentRegistry.h"

#include "platform/core/Engine.h"

namespace gc {

ComponentRegistry& ComponentRegistry::Of(Engine& engine) { return engine.Own<ComponentRegistry>(); }

// Keeps only the address, so the type must outlive the registry.
void ComponentRegistry::Add(const ComponentType& type) { Of(Engine::Current()).table_[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const auto& t = Of(Engine::Current()).table_;
    // The map's transparent comparison takes the string_view without building a string.
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : Of(Engine::Current()).table_) names.push_back(name);
    return names;
}

}  // namespace gc
