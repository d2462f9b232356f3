#pragma once
// "importer": "pixel-art": a boss or a wall drawn as rows of characters. Each character other
// than '.' or ' ' becomes a child cube of `cube` size, its colour from the palette, laid out on
// a grid centred on the object (the first row on top), tagged with "cellTag" or the object's
// tag. A cell is a copy of "cubeTemplate" when given, else an empty object; either way the
// engine's cell factory (set by the renderer) then gives it its colour and, if "collider", a
// collider.
#include "platform/data/Importer.h"

namespace gc {

class PixelArtImporter : public Importer {
public:
    static constexpr size_t kMaxRows = 256, kMaxColumns = 256;
    std::vector<std::string> Keys() const override;
    bool Expand(Engine& engine, GameObject& object, const nlohmann::json& spec,
                std::string* err) const override;
};

}  // namespace gc
