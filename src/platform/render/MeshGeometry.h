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

// Spheres and cylinders come in levels of detail, 0 the finest: a software rasteriser pays for
// every 4x4 pixel block each small triangle touches, so a ball a few pixels wide drawn with
// hundreds of triangles costs like one filling a large part of the screen. Each coarser level
// is used only while its edges stray from the true outline by at most kMaxFacetError pixels,
// which the finest level reaches at a radius of about 65 pixels.
constexpr int kDetailLevels = 4;
constexpr float kMaxFacetError = 1.0f;
MeshGeometry BuildMesh(MeshKind kind, int detail = 0);
bool HasDetailLevels(MeshKind kind);
// The largest radius on screen, in pixels, at which `detail` keeps to kMaxFacetError.
float DetailMaxRadius(int detail);
// The coarsest level for a round mesh of that radius on screen.
int DetailFor(float screenRadius);

}  // namespace gc::render
