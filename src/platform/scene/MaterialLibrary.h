#pragma once
// The shared material assets, by name, loaded from a JSON file such as assets/materials.json:
//   { "VehicleBody": { "color": "#ff7043" }, "Glow": { "color": [1, 0.9, 0.2, 1], "emissive": 0.8 } }
// A colour is "#rrggbb", "#rrggbbaa" or an array of 3 or 4 numbers in 0..1. Each material is an
// engine object, so Ref<Material> fields (asset references) can point at it. Construct it after
// the engine and destroy it before: it registers itself as the MaterialLibrary service.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Material.h"

namespace gc {

class Engine;

class MaterialLibrary {
public:
    explicit MaterialLibrary(Engine& engine);
    ~MaterialLibrary();
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    static MaterialLibrary* Find();

    // Adds the file's materials (a name already known is updated in place). False, with the
    // reason in `error` and the log, when the file cannot be read or is not a JSON object; a bad
    // entry is logged and skipped.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    bool LoadJson(std::string_view text, std::string* error = nullptr, std::string_view source = "materials");

    // Adds or updates a material; the reference stays valid while the library lives.
    Material& Add(const std::string& name, Color color, float emissive = 0);
    Material* Get(std::string_view name) const;
    size_t size() const { return materials_.size(); }

    // "#rrggbb" / "#rrggbbaa" (the '#' optional); false for anything else.
    static bool ParseColor(std::string_view text, Color& out);

private:
    Engine& engine_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::map<std::string, Material*, std::less<>> byName_;  // pixel art looks one up per cell
};

}  // namespace gc
