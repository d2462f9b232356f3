#pragma once
// The window's icon: the game's vehicle seen from behind, as it stands on the road, in the
// colours of its materials.
#include <cstdint>
#include <vector>

namespace gc {

// size x size RGBA pixels, top row first.
std::vector<uint8_t> DrawWindowIcon(int size);

}  // namespace gc
