#include "platform/data/AssetCatalog.h"

namespace gc {
namespace {

// The engine owns services only by pointer, so the catalog rides on a hidden template object:
// templates live until the engine goes, and never run or show up among the scene's roots.
class CatalogHolder : public Component {
public:
    static constexpr const char* kTypeName = "AssetCatalog";
    AssetCatalog catalog;
};

uint64_t Key(const Object& o) {
    Handle h = o.GetHandle();
    return (static_cast<uint64_t>(h.gen) << 32) | h.slot;
}

}  // namespace

AssetCatalog& AssetCatalog::Of(Engine& engine) {
    if (auto* c = engine.Service<AssetCatalog>()) return *c;
    GameObject* holder = engine.world().CreateTemplate("(asset catalog)");
    auto* h = holder->AddComponent<CatalogHolder>();
    engine.SetService<AssetCatalog>(&h->catalog);
    return h->catalog;
}

void AssetCatalog::Remember(const Object& asset, std::string kind, std::string name) {
    names_[Key(asset)] = AssetName{std::move(kind), std::move(name)};
}

const AssetCatalog::AssetName* AssetCatalog::NameOf(const Object& asset) const {
    auto it = names_.find(Key(asset));
    return it == names_.end() ? nullptr : &it->second;
}

void SetAssetResolver(Engine& engine, AssetResolver resolver) {
    AssetCatalog::Of(engine).resolver = std::move(resolver);
}

void SetCellFactory(Engine& engine, CellFactory factory) {
    AssetCatalog::Of(engine).cellFactory = std::move(factory);
}

}  // namespace gc
