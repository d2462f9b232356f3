/*
 * Copies a template's object tree into a new template in two passes. CopyNode first builds the
 * objects and bare components, noting which copy stands for which original; CopyTemplateTree then
 * copies the fields, when every possible target of a reference exists.
 */
#include "platform/data/TemplateCopy.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FieldCopy.h"

namespace gc {
namespace {

using Pairs = std::vector<std::pair<Component*, Component*>>;

GameObject* CopyNode(Engine& engine, const GameObject& src, std::unordered_map<uint32_t, Object*>& map,
                     Pairs& pairs) {
    GameObject* dst = engine.world().CreateTemplate(src.name());
    dst->SetTag(src.tag());
    dst->SetActive(src.activeSelf());
    const Transform& t = src.transform();
    dst->transform().SetLocalPosition(t.localPosition());
    dst->transform().SetLocalRotation(t.localRotation());
    dst->transform().SetLocalScale(t.localScale());
    // Objects and components share one map, keyed by handle slot, as a field may refer to either.
    map[src.GetHandle().slot] = dst;
    for (auto& c : src.components()) {
        Component* n = dst->AddComponent(c->type());
        n->SetEnabled(c->enabled());
        map[c->GetHandle().slot] = n;
        pairs.emplace_back(c.get(), n);
    }
    for (Transform* child : t.children())
        CopyNode(engine, *child->gameObject(), map, pairs)->transform().SetParent(&dst->transform(), false);
    return dst;
}

}  // namespace

GameObject* CopyTemplateTree(Engine& engine, const GameObject& source) {
    std::unordered_map<uint32_t, Object*> map;
    Pairs pairs;
    GameObject* root = CopyNode(engine, source, map, pairs);
    RemapFn remap = [&](Object* target) -> Object* {
        auto it = map.find(target->GetHandle().slot);
        // A target outside the source tree, such as a shared asset, has no copy and is kept as it
        // is.
        return it == map.end() ? target : it->second;
    };
    for (auto& [from, to] : pairs) CopyFields(*from, *to, remap);
    return root;
}

}  // namespace gc
