/*
 * Maps importer names to the importers the table owns, with the pixel-art one put in on first use.
 */
#include "platform/data/Importer.h"

#include <map>

#include "platform/data/PixelArtImporter.h"

namespace gc {
namespace {
using Table = std::map<std::string, std::unique_ptr<Importer>, std::less<>>;
Table& Importers() {
    static Table table = [] {
        Table t;
        t["pixel-art"] = std::make_unique<PixelArtImporter>();
        return t;
    }();
    return table;
}
}  // namespace

void ImporterRegistry::Add(std::string name, std::unique_ptr<Importer> importer) {
    // Reusing a name destroys the importer it held, so pointers Find returned for it earlier
    // become invalid.
    Importers()[std::move(name)] = std::move(importer);
}

const Importer* ImporterRegistry::Find(std::string_view name) {
    auto& t = Importers();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace gc
