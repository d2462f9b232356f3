#pragma once
// A deep copy of a template tree as another template tree (a prefab placed in a file, a cell of
// a pixel-art importer): every listed field is copied, references inside the tree re-pointed.
#include "platform/core/Engine.h"

namespace gc {

GameObject* CopyTemplateTree(Engine& engine, const GameObject& source);

}  // namespace gc
