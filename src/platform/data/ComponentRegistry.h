#pragma once
// Component classes by type name, for the scene and template files. Engine components and the
// game's scripts register themselves once at start-up; registering a name again replaces it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"

namespace gc {

class ComponentRegistry {
public:
    template <class T>
    static void Register() {
        Add(TypeOf<T>());
    }
    static void Add(const ComponentType& type);
    // nullptr when no class of that name is registered.
    static const ComponentType* Find(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();
};

}  // namespace gc
