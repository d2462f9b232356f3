#pragma once
// Importers expand procedural content while a file is read: an object with
// "importer": "pixel-art" gets one child cube per cell of its character bitmap, and so on.
// An importer reads its own keys of the object's JSON and adds template children to it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace gc {

class Importer {
public:
    virtual ~Importer() = default;
    // The keys of the object's JSON this importer reads (besides the ordinary object keys).
    virtual std::vector<std::string> Keys() const = 0;
    // Fills `object` (a template being built); false with a message naming the key on a bad spec.
    virtual bool Expand(Engine& engine, GameObject& object, const nlohmann::json& spec,
                        std::string* err) const = 0;
};

class ImporterRegistry {
public:
    // The built-in importers, made once and never changed (the same for every engine).
    static const Importer* Find(std::string_view name);
};

}  // namespace gc
