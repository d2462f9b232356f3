// A scene file made over several frames (the engine's asynchronous loads).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/data/AssetCatalog.h"
#include "platform/data/JsonValues.h"
#include "platform/data/PlainJson.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneFileRead.h"
#include "platform/data/SceneScanner.h"

namespace gc {
using nlohmann::json;
using namespace scenefile;

namespace {

// Templates and resources a file's objects name: placed templates, pixel-art cube templates and
// references of the shape {"template": "Name"} / {"resource": "Name"}, in the order they appear.
void FindAssets(const json& j, std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_array()) {
        for (const json& e : j) FindAssets(e, out);
        return;
    }
    if (!j.is_object()) return;
    if (j.size() == 1) {
        auto it = j.begin();
        if ((it.key() == "template" || it.key() == "resource") && it->is_string())
            out.emplace_back(it.key(), it->get<std::string>());
    }
    for (const char* key : {"prefab", "cubeTemplate"})
        if (auto it = j.find(key); it != j.end() && it->is_string()) out.emplace_back("template", it->get<std::string>());
    for (const json& e : j) FindAssets(e, out);
}

// Rough work units per hundred bytes of JSON (a unit is about a hundred instructions): the
// outline, parsing, building the objects, reading and building a template file; and per
// component, resolving its references.
constexpr size_t kOutlineCost = 16, kParseCost = 40, kBuildCost = 30, kTemplateCost = 200,
                 kResolveCost = 50;
constexpr size_t kPerCent = 100;
// Objects whose text is longer are parsed in pieces: their children one by one.
constexpr size_t kPieceBytes = 8 * 1024;

// Reads the file at once (cheap), then parses its objects piece by piece, loads the templates
// they name, builds the objects as template trees, resolves their references and drops the
// parsed text, as much per Step as the budget allows. Switch instantiates the trees, as a load
// at once does; the trees themselves go with the preparation, after the switch.
class StagedScene : public ScenePreparation {
public:
    StagedScene(Engine& engine, const std::string& path)
        : engine_(engine), label_(FileLabel(path)), builder_(engine, label_) {
        if (!ReadFile(path, text_, &error_)) {
            failed_ = true;
            return;
        }
        Outline outline(text_);
        if (!outline.Read()) {
            whole_ = true;  // read and refused (or accepted) as a whole, at the switch
            return;
        }
        for (const Outline::Node& r : outline.roots) AddPiece(r, -1, 0);
        for (const Piece& p : pieces_)
            left_ += p.source().size() * kParseCost / kPerCent;
        for (const Outline::Node& r : outline.roots) left_ += (r.end - r.begin) * kBuildCost / kPerCent;
        // Guess the templates' share now, so that the first frames take their part of them.
        for (auto& [kind, name] : outline.names) Queue(kind, name, guessed_);
        size_t scanned = text_.size();
        for (const Asset& a : guessed_) Cost(a);
        // And those the templates name in turn, read from their files (again when they load).
        std::vector<Asset> more = guessed_;
        for (size_t k = 0; k < more.size(); ++k) {
            std::string text;
            if (!ValidAssetName(more[k].name) || !ReadFile(AssetPath(more[k].kind, more[k].name), text, nullptr)) continue;
            scanned += text.size();
            std::vector<std::pair<std::string, std::string>> named;
            FindNamedAssets(text, named);
            for (auto& [kind, name] : named) {
                std::vector<Asset> one;
                Queue(kind, name, one);
                if (!one.empty() && Cost(one.front())) more.push_back(one.front());
            }
        }
        outlined_ = scanned * kOutlineCost / kPerCent;  // done already, in the first frame
        left_ += outlined_;
    }

    size_t remaining() const override { return left_; }

    void Step(size_t budget) override {
        size_t spent = std::exchange(outlined_, 0);
        left_ -= std::min(left_, spent);
        while (spent < budget && !failed_ && !whole_) {
            // A piece that would overrun the budget by more than half of it waits for the next frame.
            if (spent > 0 && spent + NextCost() / 2 > budget) break;
            const size_t cost = One();
            if (cost == 0) break;  // nothing left but the switch
            spent += cost;
            left_ -= std::min(left_, cost);
        }
    }

    bool Switch(std::string* error) override {
        // Only instantiating is left for the switch; what else is left is done now.
        while (!failed_ && !whole_ && !Built()) One();
        if (whole_) return LoadSceneText(engine_, text_, label_, error);
        if (failed_) return SetError(error, error_);
        std::vector<const GameObject*> roots(builder_.roots().begin(), builder_.roots().end());
        engine_.world().InstantiateScene(roots);
        return true;
    }

private:
    struct Piece {
        std::string_view text;
        std::string head;  // the text with the children cut out, when they were
        json doc;
        int parent = -1;  // the piece whose children this one is among
        size_t slot = 0;  // which of them
        size_t children = 0;
        const json* node = nullptr;  // this object in its root's document, once assembled
        SceneBuilder::Built built;   // what it became
        // The text that is parsed.
        std::string_view source() const { return head.empty() ? text : std::string_view(head); }
    };
    struct Asset {
        std::string kind, name;
        size_t cost;
        bool expanded = false;  // the assets its own file names are queued before it
    };

    // A piece for an object; a big one with plain children is parsed without them, and they
    // are pieces of their own.
    void AddPiece(const Outline::Node& node, int parent, size_t slot) {
        const int index = static_cast<int>(pieces_.size());
        const std::string_view text = std::string_view(text_).substr(node.begin, node.end - node.begin);
        pieces_.push_back({text, std::string(), json(), parent, slot, 0, nullptr, {}});
        if (text.size() <= kPieceBytes || node.childrenKeys != 1 || node.kids.empty()) return;
        std::string head;
        head.reserve(text.size() - (node.childrenEnd - node.childrenBegin) + 2);
        head.append(text_, node.begin, node.childrenBegin - node.begin).append("[]");
        head.append(text_, node.childrenEnd, node.end - node.childrenEnd);
        pieces_[static_cast<size_t>(index)].head = std::move(head);
        pieces_[static_cast<size_t>(index)].children = node.kids.size();
        for (size_t k = 0; k < node.kids.size(); ++k) AddPiece(node.kids[k], index, k);
    }

    // Adds an asset not yet loaded or queued, costed by its file's size.
    void Queue(const std::string& kind, const std::string& name, std::vector<Asset>& into) {
        if (kind == "template" ? engine_.world().TemplateKnown(name) : engine_.world().ResourceKnown(name)) return;
        for (auto* list : {&guessed_, &assets_, &into})
            for (const Asset& a : *list)
                if (a.kind == kind && a.name == name) return;
        std::error_code ec;
        auto size = ValidAssetName(name) ? std::filesystem::file_size(AssetPath(kind, name), ec) : 0;
        into.push_back({kind, name, ec ? 0 : static_cast<size_t>(size) * kTemplateCost / kPerCent});
    }

    std::string AssetPath(const std::string& kind, const std::string& name) const {
        return AssetCatalog::Of(engine_).assetDir + "/" + kind + "s/" + name + ".json";
    }

    // Counts an asset's cost in what is left, once; false when it was counted already.
    bool Cost(const Asset& a) {
        if (!costed_.insert(a.kind + ":" + a.name).second) return false;
        left_ += a.cost;
        return true;
    }

    // A parsed piece names its assets: guessed ones move to the queue, others join it.
    void Named(const json& doc) {
        std::vector<std::pair<std::string, std::string>> named;
        FindAssets(doc, named);
        for (auto& entry : named) {
            const std::string &kind = entry.first, &name = entry.second;
            auto g = std::find_if(guessed_.begin(), guessed_.end(),
                                  [&](const Asset& a) { return a.kind == kind && a.name == name; });
            if (g != guessed_.end()) {
                assets_.push_back(std::move(*g));
                guessed_.erase(g);
            } else {
                const size_t before = assets_.size();
                Queue(kind, name, assets_);
                if (assets_.size() > before) Cost(assets_.back());
            }
        }
    }

    bool Built() const { return parsed_ == pieces_.size() && loaded_ == assets_.size() && built_ == pieces_.size() &&
                                builder_.unresolved() == 0; }

    // What One() will cost next, as estimated.
    size_t NextCost() const {
        if (parsed_ < pieces_.size()) return pieces_[parsed_].source().size() * kParseCost / kPerCent;
        if (loaded_ < assets_.size()) return assets_[loaded_].expanded ? assets_[loaded_].cost : 0;
        if (built_ < pieces_.size()) return pieces_[built_].source().size() * kBuildCost / kPerCent;
        return 0;
    }

    // One unit of work; its cost, or 0 when only the switch is left.
    size_t One() {
        if (parsed_ < pieces_.size()) {
            Piece& p = pieces_[parsed_++];
            try {
                const std::string_view text = p.source();
                if (!ReadPlainJson(text, p.doc, kMaxNesting)) p.doc = json::parse(text.begin(), text.end());
            } catch (const json::exception&) {
                whole_ = true;  // the refusal is worded for the whole file
                return 1;
            }
            if (p.children > 0) p.doc["children"] = json(p.children, json());
            Named(p.doc);
            if (parsed_ == pieces_.size()) Assemble();
            return std::max<size_t>(1, p.source().size() * kParseCost / kPerCent);
        }
        if (loaded_ < assets_.size() && !assets_[loaded_].expanded) {
            // The templates a template names come first, each a piece of its own, so that the
            // block with its split parts or the boss with its explosion is not one big piece.
            assets_[loaded_].expanded = true;
            const Asset a = assets_[loaded_];
            std::string text;
            if (!ValidAssetName(a.name) || !ReadFile(AssetPath(a.kind, a.name), text, nullptr)) return 1;
            std::vector<std::pair<std::string, std::string>> named;
            FindNamedAssets(text, named);
            std::vector<Asset> nested;
            for (auto& [kind, name] : named) Queue(kind, name, nested);
            for (const Asset& n : nested) Cost(n);
            assets_.insert(assets_.begin() + static_cast<std::ptrdiff_t>(loaded_), nested.begin(), nested.end());
            return std::max<size_t>(1, text.size() * kOutlineCost / kPerCent);
        }
        if (loaded_ < assets_.size()) {
            const Asset& a = assets_[loaded_++];
            if (a.kind == "template") engine_.world().LoadTemplate(a.name);
            else engine_.world().LoadResource(a.name);
            return std::max<size_t>(1, a.cost);
        }
        if (built_ < pieces_.size()) {  // in file order; a cut object before its children
            Piece& p = pieces_[built_++];
            const size_t before = builder_.unresolved();
            const SceneBuilder::Built* parent =
                p.parent < 0 ? nullptr : &pieces_[static_cast<size_t>(p.parent)].built;
            p.built = builder_.AddObject(*p.node, parent, p.children == 0);
            if (!p.built.object) return Fail();
            left_ += (builder_.unresolved() - before) * kResolveCost;
            return std::max<size_t>(1, p.source().size() * kBuildCost / kPerCent);
        }
        if (builder_.unresolved() > 0) {
            constexpr size_t kChunk = 16;
            const size_t n = std::min(kChunk, builder_.unresolved());
            if (!builder_.ResolveSome(n)) return Fail();
            return n * kResolveCost;
        }
        return 0;
    }

    // After the switch: one object's document and one template tree a frame.
    bool DropSome() override {
        bool more = false;
        if (freed_ < roots_.size()) {
            json().swap(pieces_[roots_[freed_++]].doc);
            more = freed_ < roots_.size();
        }
        return !builder_.DiscardOne() && !more;
    }

    // Every piece parsed: children go into their parents, deepest first, so each root object
    // is what parsing it whole would have given.
    void Assemble() {
        for (size_t k = pieces_.size(); k-- > 0;) {
            Piece& p = pieces_[k];
            if (p.parent < 0) continue;
            pieces_[static_cast<size_t>(p.parent)].doc["children"][p.slot] = std::move(p.doc);
        }
        // Where each piece's object now sits in its root's document (which no longer moves).
        for (size_t k = 0; k < pieces_.size(); ++k) {
            Piece& p = pieces_[k];
            p.node = p.parent < 0 ? &p.doc : &(*pieces_[static_cast<size_t>(p.parent)].node)["children"][p.slot];
        }
        for (size_t k = 0; k < pieces_.size(); ++k)
            if (pieces_[k].parent < 0) roots_.push_back(k);
        // Whatever was guessed but is not named costs nothing.
        for (const Asset& a : guessed_) left_ -= std::min(left_, a.cost);
        guessed_.clear();
    }

    size_t Fail() {
        failed_ = true;
        error_ = builder_.error();
        return 1;
    }

    Engine& engine_;
    std::string label_;
    std::string text_;
    std::vector<Piece> pieces_;
    std::vector<size_t> roots_;  // pieces that are the file's objects, in order
    std::vector<Asset> guessed_, assets_;
    SceneBuilder builder_;
    size_t parsed_ = 0, loaded_ = 0, built_ = 0, freed_ = 0;
    size_t left_ = 0;
    size_t outlined_ = 0;  // the outline's cost, counted in the first Step
    std::unordered_set<std::string> costed_;  // "kind:name" of the assets counted in left_
    bool whole_ = false, failed_ = false;
    std::string error_;
};

}  // namespace

std::unique_ptr<ScenePreparation> PrepareSceneFile(Engine& engine, const std::string& path) {
    return std::make_unique<StagedScene>(engine, path);
}

}  // namespace gc
