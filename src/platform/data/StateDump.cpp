/*
 * Writes the running game as JSON. DumpState lists the roots once, walks each tree parent first
 * and hands every object to DumpObject, which adds the components with their fields and run-time
 * state. The fields come through FieldWriter, a visitor that each component's Fields call drives;
 * DumpFields uses the same path for one component. The list of roots is passed all the way down,
 * because the paths of objects and of references are worked out against it.
 */
#include "platform/data/StateDump.h"

#include <filesystem>
#include <functional>

#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/core/Log.h"
#include "platform/data/AssetCatalog.h"
#include "platform/data/JsonValues.h"
#include "platform/data/ObjectPath.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/MeshRenderer.h"

namespace gc {
using nlohmann::json;

namespace {

// Euler angles are derived, not stored: -0 there is noise.
Vec3 Degrees(Quat q) {
    Vec3 e = q.EulerAngles();
    // Adding +0 turns -0 into +0 and leaves every other number as it was.
    return {e.x + 0.0f, e.y + 0.0f, e.z + 0.0f};
}

// Collects one component's fields into `out`. Each Visit turns its value into JSON and leaves it
// to Put to decide where that goes: under the field's name, or at the end of the list being
// written. One writer serves one component, since `out` is never cleared.
class FieldWriter : public FieldVisitor {
public:
    FieldWriter(const AssetCatalog* catalog, const std::vector<GameObject*>& roots)
        : catalog_(catalog), roots_(roots) {}
    json out = json::object();

    void Visit(const char* n, bool& v) override { Put(n, v); }
    void Visit(const char* n, int& v) override { Put(n, v); }
    void Visit(const char* n, float& v) override { Put(n, FloatJson(v)); }
    void Visit(const char* n, double& v) override { Put(n, v); }
    void Visit(const char* n, std::string& v) override { Put(n, v); }
    void Visit(const char* n, Vec2& v) override { Put(n, Vec2Json(v)); }
    void Visit(const char* n, Vec3& v) override { Put(n, Vec3Json(v)); }
    void Visit(const char* n, Quat& v) override { Put(n, Vec3Json(Degrees(v))); }
    void Visit(const char* n, Color& v) override { Put(n, ColorJson(v)); }
    void VisitEnum(const char* n, int& v, const EnumNames& names) override { Put(n, EnumJson(v, names)); }
    void VisitRef(const char* n, RefField r) override { Put(n, RefJson(r.ref.GetObject())); }
    // The elements come back through the Visit methods while `items` is on the stack, so Put
    // appends them here. A list within a list works the same way: for [[1, 2], [3]] the inner
    // array is filled, popped, and then put into the outer one.
    void VisitList(const char* n, ListAccess& list) override {
        json items = json::array();
        lists_.push_back(&items);
        for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, n, i);
        // Popped before the Put below, which would otherwise append the array to itself instead of
        // to the enclosing list or the object.
        lists_.pop_back();
        Put(n, std::move(items));
    }

private:
    // Inside a list the name is ignored, as the elements are told apart by their order alone.
    void Put(const char* name, json v) {
        if (!lists_.empty()) lists_.back()->push_back(std::move(v));
        else out[name] = std::move(v);
    }
    // Writes a reference as something a reader can find again: null, a path for an object in the
    // world, or a small object with the kind and name for an asset. A component is written as the
    // object it sits on, so two components of one object look the same here.
    json RefJson(Object* target) const {
        if (!target) return nullptr;
        GameObject* object = dynamic_cast<GameObject*>(target);
        if (auto* c = dynamic_cast<Component*>(target)) object = c->gameObject();
        if (!object) {
            // Neither an object nor a component, so an asset; without a catalog, or when the
            // catalog has no name for it, it is still told apart from null.
            if (const auto* n = catalog_ ? catalog_->NameOf(*target) : nullptr) return {{n->kind, n->name}};
            return {{"asset", "(unnamed)"}};
        }
        if (!object->isTemplate()) return IndexedPath(*object, roots_);
        // Inside a template: the asset's name, and the path within it when not its root.
        GameObject* root = object;
        while (root->transform().parent()) root = root->transform().parent()->gameObject();
        json ref;
        if (const auto* n = catalog_ ? catalog_->NameOf(*root) : nullptr) ref[n->kind] = n->name;
        else ref["template"] = root->name();
        // With that root as the only one in the list, the path is worked out within the template
        // and not against the world's roots.
        if (root != object) ref["path"] = IndexedPath(*object, {root});
        return ref;
    }

    const AssetCatalog* catalog_;
    // Held by reference: the caller's list has to outlive the writer.
    const std::vector<GameObject*>& roots_;
    std::vector<json*> lists_;
};

json FieldsOf(const AssetCatalog* catalog, const std::vector<GameObject*>& roots, Component& c) {
    FieldWriter w(catalog, roots);
    c.Fields(w);
    // A member is not moved on return by itself; without the move the whole tree of values would
    // be copied.
    return std::move(w.out);
}

// What an engine component shows at run time beyond its fields: the physics world's velocities,
// the animator's parameters, each material slot's colour (own copy, else shared). Null when none.
json RunState(const Component& c) {
    // Stays null unless a branch below fills it, and DumpObject then leaves "state" out. An
    // animator without parameters still gets a state, with an empty object in it.
    json s;
    if (const auto* rb = dynamic_cast<const RigidBody*>(&c)) {
        s["velocity"] = Vec3Json(rb->velocity());
        s["angularVelocity"] = Vec3Json(rb->angularVelocity());
    } else if (const auto* a = dynamic_cast<const Animator*>(&c)) {
        json params = json::object();
        a->ForEachBool([&](const std::string& name, bool value) { params[name] = value; });
        s["parameters"] = std::move(params);
    } else if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
        json colors = json::array();
        for (int slot = 0; slot < r->slotCount(); ++slot) colors.push_back(ColorJson(r->GetColor(slot)));
        s["colors"] = std::move(colors);
    }
    return s;
}

// One object without its children, which DumpState's walk adds as entries of their own. Position,
// rotation and scale are the world ones, so an entry can be read without its parents.
json DumpObject(const AssetCatalog* catalog, GameObject& o, const std::vector<GameObject*>& roots) {
    const Transform& t = o.transform();
    json j;
    j["path"] = IndexedPath(o, roots);
    j["tag"] = o.tag();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    // Written on roots only; the objects below a kept root don't repeat it.
    if (!t.parent() && o.sceneId() < 0) j["kept"] = true;  // outlives scene loads
    j["position"] = Vec3Json(t.position());
    j["euler"] = Vec3Json(Degrees(t.rotation()));
    j["scale"] = Vec3Json(t.lossyScale());
    json comps = json::array();
    for (auto& c : o.components()) {
        json cj;
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        // The cast is unchecked and rests on the type's isBehaviour flag.
        if (c->type().isBehaviour) cj["sequences"] = static_cast<Behaviour&>(*c).RunningSequenceCount();
        cj["fields"] = FieldsOf(catalog, roots, *c);
        if (json s = RunState(*c); !s.is_null()) cj["state"] = std::move(s);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

}  // namespace

json DumpFields(Engine& engine, Component& component) {
    // The writer is gone before this expression ends, so the reference it holds to the roots stays
    // good even for a temporary list.
    return FieldsOf(engine.Service<AssetCatalog>(), engine.world().Roots(), component);
}

json DumpState(Engine& engine) {
    const std::vector<GameObject*> roots = engine.world().Roots();
    const AssetCatalog* catalog = engine.Service<AssetCatalog>();
    json objects = json::array();
    // A std::function, so that the lambda can call itself by name. An object is added before its
    // children, which gives hierarchy order.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        objects.push_back(DumpObject(catalog, o, roots));
        for (Transform* c : o.transform().children()) walk(*c->gameObject());
    };
    for (GameObject* r : roots) walk(*r);

    const TimeState& time = engine.time();
    json dump;
    dump["frame"] = time.frameCount;
    dump["time"] = time.time;
    dump["timeScale"] = FloatJson(time.timeScale);
    dump["scene"] = engine.scenes().activeIndex();
    // The file name alone: "scenes/Level1.json" becomes "Level1.json".
    dump["sceneName"] = std::filesystem::path(engine.scenes().activeName()).filename().string();
    dump["listenerVolume"] = FloatJson(AudioListener::volume());
    // Without an audio system the dump has no "audio" key at all.
    if (AudioSystem* audio = engine.Service<AudioSystem>()) {
        // Both start as objects, so that they are written as {} and not null when nothing has
        // played; they share the same sound names as keys.
        json plays = json::object(), first = json::object();
        for (const auto& [name, n] : audio->plays()) {
            plays[name] = n.count;
            first[name] = n.firstFrame;
        }
        MusicPlayer& music = audio->music();
        dump["audio"] = {{"plays", std::move(plays)},
                         {"firstPlayed", std::move(first)},
                         {"effectsGain", FloatJson(audio->mixer().BusGain(AudioMixer::kEffects))},
                         {"musicGain", FloatJson(audio->mixer().BusGain(AudioMixer::kMusic))},
                         {"music", music.track()},
                         {"musicPaused", music.paused()},
                         {"musicDucked", music.ducked()}};
    }
    dump["haptics"] = Haptics::count();
    dump["objects"] = std::move(objects);
    // Read after the walk, so lines logged while dumping are in it too.
    dump["log"] = Log::Lines();
    return dump;
}

}  // namespace gc
