/*
 * Finds importers by name in a fixed table that owns them, so callers must not delete the result.
 */
#include "platform/data/Importer.h"

#include <map>

#include "platform/data/PixelArtImporter.h"

namespace gc {
namespace {
using Table = std::map<std::string, std::unique_ptr<Importer>, std::less<>>;
const Table& Importers() {
    // Built on the first call only; a new importer needs its entry here.
    static const Table table = [] {
        Table t;
        t["pixel-art"] = std::make_unique<PixelArtImporter>();
        return t;
    }();
    return table;
}
}  // namespace

const Importer* ImporterRegistry::Find(std::string_view name) {
    const Table& t = Importers();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace gc
