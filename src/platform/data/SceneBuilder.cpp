/*
 * Turns the JSON objects of a file into template trees in two passes. The first walks the objects
 * recursively, creates or copies each one, sets its fields and queues its components in pending_
 * with a pointer to their JSON. The second runs through pending_ once the objects exist and reads
 * the components again, now resolving references to objects of the file or to assets. Build does
 * both at a stretch, while AddObject and ResolveSome let a caller spread them out. The first
 * refusal stops the work, keeps its message in error_ and destroys the trees in roots_.
 */
#include "platform/data/SceneBuilder.h"

#include <algorithm>

#include "platform/data/AssetCatalog.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Importer.h"
#include "platform/data/JsonFieldReader.h"
#include "platform/data/JsonValues.h"
#include "platform/data/ObjectPath.h"
#include "platform/data/TemplateCopy.h"

namespace gc {
using nlohmann::json;

namespace {
// Keys that are allowed on every object. Any other key must be one that the object's importer
// lists, or BuildObject refuses the object.
constexpr const char* kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                       "scale", "components", "children", "prefab",   "importer"};

// Build registers a file under this key and ResolveAsset looks it up, so both must form it the
// same way: "template" and "Coin" give "template:Coin".
std::string AssetKey(const std::string& kind, const std::string& name) { return kind + ":" + name; }
}  // namespace

Object* RefTargetOn(GameObject& object, const RefField& ref) {
    // The object is asked before its components, so a field that accepts both gets the object.
    if (ref.accepts(&object)) return &object;
    for (auto& c : object.components())
        if (ref.accepts(c.get())) return c.get();
    return nullptr;
}

SceneBuilder::SceneBuilder(Engine& engine, std::string label) : engine_(engine), label_(std::move(label)) {}

// After Release() roots_ is empty, so trees that were handed over survive this.
SceneBuilder::~SceneBuilder() { Discard(); }

// pending_ holds raw pointers to components of these trees, so it has to go with them. error_
// stays, because callers read it after a refusal has discarded everything.
void SceneBuilder::Discard() {
    for (GameObject* r : roots_) engine_.world().DestroyTemplate(r);
    roots_.clear();
    pending_.clear();
    // unresolved() subtracts this from pending_.size(); left above zero with an empty list, the
    // unsigned result would wrap around.
    resolved_ = 0;
}

// Takes the last tree first. The call that destroys the last remaining tree still returns true;
// the one after it returns false. References not yet resolved are dropped on the first call, since
// their components may be in the tree that goes.
bool SceneBuilder::DiscardOne() {
    pending_.clear();
    resolved_ = 0;
    if (roots_.empty()) return false;
    engine_.world().DestroyTemplate(roots_.back());
    roots_.pop_back();
    return true;
}

// A child's depth continues from its parent's, so kMaxDepth holds for objects added one by one as
// it does for the recursion. A refusal destroys the earlier trees too, which leaves the object
// pointers of earlier Built values dangling.
SceneBuilder::Built SceneBuilder::AddObject(const json& object, const Built* parent, bool withChildren) {
    Built built;
    bool ok;
    try {
        ok = parent ? BuildObject(object, parent->object, parent->path, parent->depth + 1, withChildren, &built)
                    : BuildObject(object, nullptr, "", 0, withChildren, &built);
    } catch (const std::exception& e) {
        ok = Fail("", std::string("internal error: ") + e.what());
    }
    if (!ok) {
        Discard();
        built.object = nullptr;
    }
    return built;
}

// Turns exceptions into refusals like AddObject, and a refusal likewise destroys every tree still
// held.
bool SceneBuilder::ResolveSome(size_t count) {
    bool ok;
    try {
        ok = ResolveNext(count);
    } catch (const std::exception& e) {
        ok = Fail("", std::string("internal error: ") + e.what());
    }
    if (!ok) Discard();
    return ok;
}

// Keeps only the first message, which is the one nearest the cause. Returns false so that callers
// can refuse and return in one statement. With label "game.json", path "Player/Gun" and message
// "tag: ...", the error reads "game.json: Player/Gun: tag: ...".
bool SceneBuilder::Fail(const std::string& path, const std::string& message) {
    if (error_.empty()) error_ = label_ + ": " + (path.empty() ? "" : path + ": ") + message;
    return false;
}

bool SceneBuilder::Build(const json& objects, const std::string& assetName) {
    AssetCatalog& catalog = AssetCatalog::Of(engine_);
    std::string selfKey = assetName.empty() ? "" : AssetKey("template", assetName);
    bool ok = true;
    try {
        if (!objects.is_array()) {
            ok = Fail("", "\"objects\": expected an array of objects, got " + DescribeJson(objects));
        } else {
            for (size_t i = 0; ok && i < objects.size(); ++i) ok = BuildObject(objects[i], nullptr, "", 0);
        }
        // The file's own references may name the template it is, before it is registered.
        if (ok && !selfKey.empty() && !roots_.empty()) catalog.building[selfKey] = roots_.front();
        ok = ok && ResolveRefs();
    } catch (const std::exception& e) {
        ok = Fail("", std::string("internal error: ") + e.what());
    }
    // Runs after an exception too, and before Discard(), so the catalog does not keep a pointer to
    // a root that is about to be destroyed.
    if (!selfKey.empty()) catalog.building.erase(selfKey);
    if (!ok) Discard();
    return ok;
}

// Checks the entry's name, importer and keys before it creates anything. Then it sets the fields,
// the components, the importer's part and last the children, each by a recursive call. Fields the
// entry leaves out are not touched, so a placed template keeps its own values for them.
bool SceneBuilder::BuildObject(const json& j, GameObject* parent, const std::string& parentPath, int depth,
                               bool withChildren, Built* built) {
    if (!j.is_object()) return Fail(parentPath, "expected an object, got " + DescribeJson(j));
    // Roots have depth 0, so levels 0 to 32 pass and a 33rd generation below a root is refused.
    if (depth > kMaxDepth) return Fail(parentPath, "objects nested deeper than " + std::to_string(kMaxDepth));
    // Counts entries of the file across calls; the objects inside a placed template's copy are not
    // counted. Entry 100000 still passes, the next one does not.
    if (++objectCount_ > kMaxObjects) return Fail(parentPath, "more than " + std::to_string(kMaxObjects) + " objects");
    // Gives "Gun" for a root and "Player/Gun" for a child of Player. Where the name is unreadable
    // or absent, "?" takes its place in messages.
    auto join = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    std::string msg;

    std::string name;
    bool named = j.contains("name");
    if (named && !ReadString(j["name"], name, &msg)) return Fail(join("?"), "name: " + msg);

    const Importer* importer = nullptr;
    if (auto it = j.find("importer"); it != j.end()) {
        std::string kind;
        if (!ReadString(*it, kind, &msg)) return Fail(join(named ? name : "?"), "importer: " + msg);
        importer = ImporterRegistry::Find(kind);
        if (!importer) return Fail(join(named ? name : "?"), "unknown importer \"" + kind + "\"");
    }
    // The importer has to be found before the keys are checked, because it extends the allowed
    // ones.
    std::vector<std::string> importerKeys = importer ? importer->Keys() : std::vector<std::string>{};
    // A misspelt key is refused here instead of being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys)) continue;
        if (std::find(importerKeys.begin(), importerKeys.end(), k) != importerKeys.end()) continue;
        return Fail(join(named ? name : "?"), "unknown key \"" + k + "\"");
    }

    // A placed template: a copy of its tree, whose fields this entry may then override.
    GameObject* object = nullptr;
    bool placed = false;
    if (auto it = j.find("prefab"); it != j.end()) {
        std::string tmpl;
        if (!ReadString(*it, tmpl, &msg)) return Fail(join(named ? name : "?"), "prefab: " + msg);
        AssetCatalog& catalog = AssetCatalog::Of(engine_);
        // Cleared first, so that a reason quoted below comes from this load and not from an
        // earlier one.
        catalog.lastLoadError.clear();
        // This can load another file, which is built by a SceneBuilder of its own and may place
        // further templates in turn.
        const GameObject* source = engine_.world().LoadTemplate(tmpl);
        if (!source) {
            std::string why = catalog.lastLoadError.empty() ? "" : " (" + catalog.lastLoadError + ")";
            return Fail(join(named ? name : tmpl), "prefab: unknown template \"" + tmpl + "\"" + why);
        }
        object = CopyTemplateTree(engine_, *source);
        if (named) object->SetName(name);
        placed = true;
    } else {
        object = engine_.world().CreateTemplate(named ? name : "GameObject");
    }
    // Nothing between creating the object and this step can return, so every later refusal finds
    // it under a root, where Discard() reaches it.
    if (parent) object->transform().SetParent(&parent->transform(), false);
    else roots_.push_back(object);
    // Taken from the object, not the entry, because an entry without a name still yields a named
    // object.
    const std::string path = join(object->name());

    if (auto it = j.find("tag"); it != j.end()) {
        std::string tag;
        if (!ReadString(*it, tag, &msg)) return Fail(path, "tag: " + msg);
        object->SetTag(tag);
    }
    if (auto it = j.find("active"); it != j.end()) {
        bool active = true;
        if (!ReadBool(*it, active, &msg)) return Fail(path, "active: " + msg);
        object->SetActive(active);
    }
    Transform& t = object->transform();
    if (auto it = j.find("position"); it != j.end()) {
        Vec3 p;
        if (!ReadVec3(*it, p, &msg)) return Fail(path, "position: " + msg);
        t.SetLocalPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        Quat q;
        if (!ReadEuler(*it, q, &msg)) return Fail(path, "rotation: " + msg);
        t.SetLocalRotation(q);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        Vec3 s;
        if (!ReadVec3(*it, s, &msg)) return Fail(path, "scale: " + msg);
        t.SetLocalScale(s);
    }
    if (auto it = j.find("components"); it != j.end() && !BuildComponents(*it, *object, path, placed))
        return false;
    // The importer gets the object with its transform and listed components in place, before any
    // child entry is built. It reads its own keys from the whole entry.
    if (importer && !importer->Expand(engine_, *object, j, &msg)) return Fail(path, msg);
    // Filled in before the children, since a caller that adds them separately passes this back as
    // their parent.
    if (built) *built = {object, path, depth};
    if (!withChildren) return true;
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return Fail(path, "children: expected an array of objects, got " + DescribeJson(*it));
        for (const json& child : *it)
            if (!BuildObject(child, object, path, depth + 1)) return false;
    }
    return true;
}

// Creates or overrides one component per entry, in list order. If a placed template has two
// components of a type and the list has three entries of it, the first two override them in order
// and the third adds a new one.
bool SceneBuilder::BuildComponents(const json& list, GameObject& object, const std::string& path, bool placed) {
    if (!list.is_array()) return Fail(path, "components: expected an array, got " + DescribeJson(list));
    std::vector<Component*> overridden;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        std::string where = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) return Fail(path, where + ": expected {\"type\": ...}, got " + DescribeJson(c));
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) return Fail(path, where + ": missing \"type\"");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) return Fail(path, "unknown component type \"" + typeName + "\"");

        // On a placed template, an entry overrides the first component of its type not yet
        // overridden, and adds one when there is none.
        Component* comp = nullptr;
        // An object that was not placed skips this search, so two entries of one type make two
        // components.
        if (placed)
            for (auto& existing : object.components())
                if (&existing->type() == type &&
                    std::find(overridden.begin(), overridden.end(), existing.get()) == overridden.end()) {
                    comp = existing.get();
                    break;
                }
        if (!comp) comp = object.AddComponent(*type);
        // Added components are recorded as well; otherwise the next entry of the same type would
        // override the one just added.
        overridden.push_back(comp);

        if (auto e = c.find("enabled"); e != c.end()) {
            bool enabled = true;
            std::string msg;
            if (!ReadBool(*e, enabled, &msg)) return Fail(path, typeName + ".enabled: " + msg);
            comp->SetEnabled(enabled);
        }
        // No reference reader is given here, as the objects that references name may not exist
        // yet. ResolveNext supplies one.
        JsonFieldReader reader(c, typeName);
        comp->Fields(reader);
        if (!reader.CheckKeys({"type", "enabled"})) return Fail(path, reader.error());
        // Points into the caller's document, which must neither move nor change until this
        // component is resolved.
        pending_.push_back({comp, &c, path});
    }
    return true;
}

bool SceneBuilder::ResolveRefs() { return ResolveNext(pending_.size()); }

// Resolves up to `count` components from where the last call stopped. With 40 pending and a count
// of 16, three calls do 16, 16 and 8.
bool SceneBuilder::ResolveNext(size_t count) {
    RefReader read = [this](const json& value, RefField ref, std::string* err) {
        return ResolveRef(value, ref, err);
    };
    for (; count > 0 && resolved_ < pending_.size(); --count) {
        // The reference stays valid while fields are read: a template loaded on the way fills the
        // pending_ of its own builder, not this one.
        const Pending& p = pending_[resolved_++];
        JsonFieldReader reader(*p.fields, p.component->typeName(), &read);
        p.component->Fields(reader);
        if (!reader.ok()) return Fail(p.path, reader.error());
    }
    return true;
}

// Accepts null, a path to an object of this file, or an object that names an asset, such as
// {"template": "Coin"}.
bool SceneBuilder::ResolveRef(const json& value, RefField ref, std::string* err) {
    // An explicit null clears the field, which lets an entry drop a reference that a placed
    // template brought along.
    if (value.is_null()) {
        ref.ref.SetObject(nullptr);
        return true;
    }
    if (value.is_string()) {
        const std::string& path = value.get_ref<const std::string&>();
        GameObject* object = FindByPath(roots_, path);
        // The comma expression stores the message first and then returns false; the same form is
        // used below.
        if (!object) return *err = "no object at \"" + path + "\" in this file", false;
        Object* target = RefTargetOn(*object, ref);
        if (!target) return *err = "\"" + path + "\" has no " + ref.typeName, false;
        ref.ref.SetObject(target);
        return true;
    }
    // The next line takes the first member and reads it as a string, so the shape has to be
    // checked before.
    if (!CheckRefShape(value, err)) return false;
    return ResolveAsset(value.begin().key(), value.begin().value().get<std::string>(), ref, err);
}

bool SceneBuilder::ResolveAsset(const std::string& kind, const std::string& name, RefField ref, std::string* err) {
    AssetCatalog& catalog = AssetCatalog::Of(engine_);
    const std::string quoted = kind + " \"" + name + "\"";
    Object* target = nullptr;
    if (kind == "template" || kind == "resource") {
        GameObject* root = nullptr;
        // A template still being built is found here first. Loading it again would be refused as
        // containing itself. This also lets two templates refer to each other: while A resolves
        // its references and loads B, B finds A in this map.
        if (auto it = catalog.building.find(AssetKey(kind, name)); it != catalog.building.end()) {
            root = it->second;
        } else {
            catalog.lastLoadError.clear();
            root = kind == "template" ? engine_.world().LoadTemplate(name) : engine_.world().LoadResource(name);
        }
        if (!root) {
            *err = "unknown " + quoted;
            if (!catalog.lastLoadError.empty()) *err += " (" + catalog.lastLoadError + ")";
            return false;
        }
        catalog.Remember(*root, kind, name);
        target = RefTargetOn(*root, ref);
        if (!target) return *err = quoted + " has no " + ref.typeName, false;
    } else {
        // Other kinds go through the catalog's resolver. What it returns must itself fit the
        // field; no component is searched for.
        if (!catalog.resolver) return *err = "no \"" + kind + "\" assets are known", false;
        std::string why;
        target = catalog.resolver(kind, name, &why);
        if (!target) return *err = why.empty() ? "unknown " + quoted : why, false;
        if (!ref.accepts(target)) return *err = quoted + " is not a " + ref.typeName, false;
        catalog.Remember(*target, kind, name);
    }
    // Set only after every check, so a refused reference leaves the field as it was.
    ref.ref.SetObject(target);
    return true;
}

}  // namespace gc
