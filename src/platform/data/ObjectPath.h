#pragma once
// Paths of objects as files and dumps write them: names joined by "/", with "[i]" after a name
// that several siblings share (i counts those siblings, from 0): "Lane/Gate[1]/Label".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace gc {

// `roots` are the siblings of the object's root (the scene's roots), in order.
std::string IndexedPath(const GameObject& object, const std::vector<GameObject*>& roots);
// Finds "A/B[1]/C" among `roots` and their descendants; a plain name is its first match.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path);

}  // namespace gc
