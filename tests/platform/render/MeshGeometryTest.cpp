#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/MeshGeometry.h"

namespace gc::render {
namespace {

struct Case {
    MeshKind kind;
    const char* name;
    Vec3 halfExtent;
};

// Every triangle must face out of the solid (the renderer culls on that winding), and every
// vertex must lie on the unit primitive the scene layer scales.
TEST(MeshGeometry, TrianglesFaceOutwardAndFitTheUnitShape) {
    const Case cases[] = {{MeshKind::Box, "box", {0.5f, 0.5f, 0.5f}},
                          {MeshKind::Sphere, "sphere", {0.5f, 0.5f, 0.5f}},
                          {MeshKind::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}},
                          {MeshKind::Quad, "quad", {0.5f, 0.5f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshGeometry g = BuildMesh(c.kind);
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : g.vertices) {
            lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y),
                  std::fmin(lo.z, v.position.z)};
            hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y),
                  std::fmax(hi.z, v.position.z)};
            EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f);
        }
        for (Vec3 e : {hi, -lo}) {
            EXPECT_NEAR(e.x, c.halfExtent.x, 1e-4f);
            EXPECT_NEAR(e.y, c.halfExtent.y, 1e-4f);
            EXPECT_NEAR(e.z, c.halfExtent.z, 1e-4f);
        }
        int inward = 0;
        for (size_t i = 0; i < g.indices.size(); i += 3) {
            Vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                 cc = g.vertices[g.indices[i + 2]].position;
            Vec3 face = Cross(b - a, cc - a);
            ASSERT_GT(face.Length(), 1e-7f) << "degenerate triangle " << i / 3;
            Vec3 outward = c.kind == MeshKind::Quad ? Vec3{0, 0, -1} : (a + b + cc) / 3.0f;
            if (Dot(face, outward) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(g.closed, c.kind != MeshKind::Quad);
    }
}

}  // namespace
}  // namespace gc::render
