#pragma once
// What the data module keeps per engine: the resolver other modules plug in for their own asset
// kinds (the renderer's materials), the pixel-cell hook, and the asset name of every template,
// resource and material a file referred to, so a state dump can name them again.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"

namespace gc {

// Finds an asset of another module by kind and name ("material", "VehicleBody"); nullptr and a
// message in `err` when there is none.
using AssetResolver = std::function<Object*(std::string_view kind, std::string_view name, std::string* err)>;
// Gives a pixel-art cell its look (a box renderer of that colour) and, if asked, a collider.
using CellFactory = std::function<void(GameObject& cell, Color color, bool collider)>;

class AssetCatalog {
public:
    // Made on first use; lives as long as the engine.
    static AssetCatalog& Of(Engine& engine);

    struct AssetName {
        std::string kind;  // "template", "resource", "material"...
        std::string name;
    };
    void Remember(const Object& asset, std::string kind, std::string name);
    const AssetName* NameOf(const Object& asset) const;

    AssetResolver resolver;
    CellFactory cellFactory;
    std::string assetDir;  // set by InstallAssets
    // Template files being read, by asset name, so a template may refer to itself.
    std::unordered_map<std::string, GameObject*> building;  // "template:Name" -> root
    std::unordered_set<std::string> loading;                // files being read, "template:Name"
    std::string lastLoadError;  // why the last template or resource file was refused

private:
    std::unordered_map<uint64_t, AssetName> names_;
};

void SetAssetResolver(Engine& engine, AssetResolver resolver);
void SetCellFactory(Engine& engine, CellFactory factory);

}  // namespace gc
