#pragma once
// Index data for batches of quads (four vertices each, two triangles).
#include <cstddef>

namespace gc::render {

// Grows the GL_ELEMENT_ARRAY_BUFFER bound to the current vertex array to hold at least `quads`
// quads of 32-bit indices; `capacity` tracks what it holds.
void EnsureQuadIndices(size_t quads, size_t& capacity);

}  // namespace gc::render
