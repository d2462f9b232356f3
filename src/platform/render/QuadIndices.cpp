/*
 * Builds 32-bit quad indices and uploads them whole, at least doubling the capacity so that
 * gradual growth seldom causes another upload.
 */
#include "platform/render/QuadIndices.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"

namespace gc::render {

void EnsureQuadIndices(size_t quads, size_t& capacity) {
    if (quads <= capacity) return;
    capacity = std::max(quads, capacity * 2);
    std::vector<uint32_t> indices;
    indices.reserve(capacity * 6);
    for (uint32_t q = 0; q < capacity; ++q) {
        uint32_t b = q * 4;
        // Both triangles share the diagonal; quad 1 gives 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                 GL_STATIC_DRAW);
}

}  // namespace gc::render
