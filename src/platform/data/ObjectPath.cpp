/*
 * Writes an object's place in the tree as text and finds an object from such text. IndexedPath
 * climbs from the object to its root and FindByPath descends from the roots, each handling one
 * level of siblings at a time. Both count live siblings of one name in list order, so an index
 * depends on the order of that list.
 */
#include "platform/data/ObjectPath.h"

#include <charconv>

namespace gc {
namespace {

template <class List, class Get>
std::string Segment(const GameObject& o, const List& siblings, Get get) {
    int index = -1, same = 0;
    for (const auto& s : siblings) {
        const GameObject* g = get(s);
        if (g->isDestroyed() || g->name() != o.name()) continue;
        if (g == &o) index = same;
        ++same;
    }
    // With live siblings Gate, Wall, Gate, the last has index 1 of 2 and gives "Gate[1]". An
    // object that is destroyed or not in the list keeps index -1 and gives its bare name.
    if (same < 2 || index < 0) return o.name();
    return o.name() + "[" + std::to_string(index) + "]";
}

template <class List, class Get>
GameObject* Match(const List& candidates, Get get, std::string_view segment) {
    for (const auto& c : candidates)
        if (GameObject* g = get(c); !g->isDestroyed() && g->name() == segment) return g;
    // "Name[i]": the i-th sibling of that name.
    if (segment.empty() || segment.back() != ']') return nullptr;
    size_t open = segment.rfind('[');
    if (open == std::string_view::npos) return nullptr;
    std::string_view name = segment.substr(0, open);
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int index = -1;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return nullptr;
    // The index drops only on live siblings whose name matches: for "Gate[1]" the first Gate takes
    // it from 1 to 0 and the second is returned.
    for (const auto& c : candidates)
        if (GameObject* g = get(c); !g->isDestroyed() && g->name() == name && index-- == 0) return g;
    return nullptr;
}

}  // namespace

std::string IndexedPath(const GameObject& object, const std::vector<GameObject*>& roots) {
    const Transform* parent = object.transform().parent();
    if (!parent)
        return Segment(object, roots, [](GameObject* g) { return g; });
    return IndexedPath(*parent->gameObject(), roots) + "/" +
           Segment(object, parent->children(), [](Transform* t) { return t->gameObject(); });
}

GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
    size_t slash = path.find('/');
    // Without a slash the length is npos, which takes the whole rest, so the last segment needs no
    // case of its own.
    GameObject* cur = Match(roots, [](GameObject* g) { return g; }, path.substr(0, slash));
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        cur = Match(cur->transform().children(), [](Transform* t) { return t->gameObject(); },
                    path.substr(0, slash));
    }
    return cur;
}

}  // namespace gc
