/*
 * Turns rows of characters into a grid of child cells. Expand reads and checks the whole spec
 * first, then makes the cells in a second stage, so a refused spec adds no cell to the object.
 * Colours go from the palette table, indexed by character, to the engine's cell factory.
 */
#include "platform/data/PixelArtImporter.h"

#include <algorithm>

#include "platform/data/AssetCatalog.h"
#include "platform/data/JsonValues.h"
#include "platform/data/TemplateCopy.h"

namespace gc {
using nlohmann::json;

namespace {
// Returns false so that a check can report and leave in one statement; a null err just drops the
// message.
bool Fail(std::string* err, const std::string& key, const std::string& message) {
    if (err) *err = "pixel-art." + key + ": " + message;
    return false;
}
bool IsEmptyCell(char c) { return c == '.' || c == ' '; }
}  // namespace

std::vector<std::string> PixelArtImporter::Keys() const {
    return {"art", "palette", "cube", "cellTag", "cubeTemplate", "collider"};
}

bool PixelArtImporter::Expand(Engine& engine, GameObject& object, const json& spec, std::string* err) const {
    std::string msg;
    auto art = spec.find("art");
    if (art == spec.end()) return Fail(err, "art", "missing (an array of strings, one per row)");
    if (!art->is_array() || art->size() > kMaxRows)
        return Fail(err, "art", "expected at most " + std::to_string(kMaxRows) + " rows of strings, got " +
                                    DescribeJson(*art));
    std::vector<std::string> rows;
    size_t width = 0;
    for (const json& row : *art) {
        if (!row.is_string() || row.get_ref<const std::string&>().size() > kMaxColumns)
            return Fail(err, "art", "expected rows of at most " + std::to_string(kMaxColumns) +
                                        " characters, got " + DescribeJson(row));
        rows.push_back(row.get<std::string>());
        // The longest row sets the width; shorter rows start at the same left edge and leave their
        // right end empty.
        width = std::max(width, rows.back().size());
    }

    Color palette[256];
    bool known[256] = {};
    if (auto p = spec.find("palette"); p != spec.end()) {
        if (!p->is_object()) return Fail(err, "palette", "expected {\"R\": \"#RRGGBB\", ...}, got " + DescribeJson(*p));
        for (auto it = p->begin(); it != p->end(); ++it) {
            // The size is in bytes, so a character that takes several bytes in UTF-8 is refused as
            // a key.
            if (it.key().size() != 1) return Fail(err, "palette", "keys are single characters, got \"" + it.key() + "\"");
            // Unsigned, because a plain char may be negative and would index before the tables.
            auto c = static_cast<unsigned char>(it.key()[0]);
            if (!ReadColor(it.value(), palette[c], &msg)) return Fail(err, "palette." + it.key(), msg);
            known[c] = true;
        }
    }

    float cube = 1;
    // Two failures share this branch: a failed read fills msg, while a size of 0 or below leaves
    // it empty and gets its own text.
    if (auto c = spec.find("cube"); c != spec.end() && (!ReadFloat(*c, cube, &msg) || !(cube > 0)))
        return Fail(err, "cube", msg.empty() ? "expected a size above 0, got " + DescribeJson(*c) : msg);
    bool collider = false;
    if (auto c = spec.find("collider"); c != spec.end() && !ReadBool(*c, collider, &msg))
        return Fail(err, "collider", msg);
    // The object's own tag stands unless cellTag replaces it.
    std::string tag = object.tag();
    if (auto t = spec.find("cellTag"); t != spec.end() && !ReadString(*t, tag, &msg))
        return Fail(err, "cellTag", msg);
    const GameObject* cellTemplate = nullptr;
    if (auto t = spec.find("cubeTemplate"); t != spec.end()) {
        std::string name;
        if (!ReadString(*t, name, &msg)) return Fail(err, "cubeTemplate", msg);
        cellTemplate = engine.world().LoadTemplate(name);
        if (!cellTemplate) return Fail(err, "cubeTemplate", "unknown template \"" + name + "\"");
    }
    // Check every character before making anything.
    for (size_t r = 0; r < rows.size(); ++r)
        for (char ch : rows[r])
            if (!IsEmptyCell(ch) && !known[static_cast<unsigned char>(ch)])
                return Fail(err, "art[" + std::to_string(r) + "]",
                            std::string("no palette colour for '") + ch + "'");

    const CellFactory& factory = AssetCatalog::Of(engine).cellFactory;
    // Half the grid's extent in cells, which centres it on the object. With 3 columns, 2 rows and
    // cube 2, cx is 1 and cy is 0.5: row 0, column 0 lands at (-2, 1) and row 1, column 2 at (2,
    // -1).
    const float cx = (static_cast<float>(width) - 1) * 0.5f, cy = (static_cast<float>(rows.size()) - 1) * 0.5f;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            char ch = rows[r][c];
            if (IsEmptyCell(ch)) continue;
            std::string name = "Cell_" + std::to_string(r) + "_" + std::to_string(c);
            GameObject* cell =
                cellTemplate ? CopyTemplateTree(engine, *cellTemplate) : engine.world().CreateTemplate(name);
            cell->SetName(std::move(name));
            cell->SetTag(tag);
            // Without keepWorld, since the position set next is relative to the object and the
            // grid has to follow its pose.
            cell->transform().SetParent(&object.transform(), false);
            cell->transform().SetLocalPosition(
                {(static_cast<float>(c) - cx) * cube, (cy - static_cast<float>(r)) * cube, 0});
            // Multiplies the scale the cell already has, so a template scaled 0.5 with cube 2 ends
            // at 1.
            cell->transform().SetLocalScale(cell->transform().localScale() * cube);
            // Runs last, when the cell has its name, tag, parent and size; with no factory set,
            // the cell gets no colour or collider here.
            if (factory) factory(*cell, palette[static_cast<unsigned char>(ch)], collider);
        }
    }
    return true;
}

}  // namespace gc
