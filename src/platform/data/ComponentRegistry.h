#pragma once
// Component classes by type name, for the scene and template files. Engine components and the
// game's scripts register themselves once at start-up; registering a name again replaces it.
// Each engine has a registry of its own: the static calls go to the current engine's.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"

namespace gc {

class Engine;

class ComponentRegistry {
public:
    // That engine's registry (empty until something registers).
    static ComponentRegistry& Of(Engine& engine);

    template <class T>
    static void Register() {
        Add(TypeOf<T>());
    }
    static void Add(const ComponentType& type);
    // nullptr when no class of that name is registered.
    static const ComponentType* Find(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();

private:
    std::map<std::string, const ComponentType*, std::less<>> table_;
};

}  // namespace gc
