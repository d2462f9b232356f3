#pragma once
// The generated unit primitives. Every triangle winds so that Cross(b - a, c - a) points out of
// the surface; in our left-handed world that is clockwise on screen for a front face.
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace gc::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    bool closed = true;  // a solid whose back faces may be culled
};

MeshGeometry BuildMesh(MeshKind kind);

}  // namespace gc::render
