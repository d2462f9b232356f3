#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    for (const Case& c : cases)
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            SCOPED_TRACE(std::string(c.name) + " detail " + std::to_string(detail));
            MeshGeometry g = BuildMesh(c.kind, detail);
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
                Vec3 a = g.vertices[g.indices[i]].position,
                     b = g.vertices[g.indices[i + 1]].position,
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

// The outline of a round mesh is made of its edges: drawn at the largest radius its level is
// used for, no edge may sag inside the true outline by more than the allowed error.
TEST(MeshGeometry, CoarserLevelsStayWithinTheirErrorAtTheirLargestRadius) {
    for (MeshKind kind : {MeshKind::Sphere, MeshKind::Cylinder})
        for (int detail = 1; detail < kDetailLevels; ++detail) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " detail " +
                         std::to_string(detail));
            const float pixelsPerUnit = DetailMaxRadius(detail) / 0.5f;
            MeshGeometry g = BuildMesh(kind, detail);
            ASSERT_LT(g.indices.size(), BuildMesh(kind, detail - 1).indices.size());
            float worst = 0;
            for (size_t i = 0; i < g.indices.size(); i += 3)
                for (int e = 0; e < 3; ++e) {
                    Vec3 a = g.vertices[g.indices[i + e]].position,
                         b = g.vertices[g.indices[i + (e + 1) % 3]].position;
                    Vec3 mid = (a + b) * 0.5f;
                    if (kind == MeshKind::Cylinder) {
                        // Distances from the axis; the spokes of the caps are inside the outline.
                        a.y = b.y = mid.y = 0;
                        if (a.Length() < 1e-6f || b.Length() < 1e-6f) continue;
                    }
                    worst = std::fmax(worst, (0.5f - mid.Length()) * pixelsPerUnit);
                }
            EXPECT_LE(worst, kMaxFacetError + 1e-3f);
            if (kind == MeshKind::Sphere) {
                EXPECT_GT(worst, kMaxFacetError * 0.8f);  // not needlessly fine
            }
            EXPECT_EQ(DetailFor(DetailMaxRadius(detail)), detail);
            EXPECT_EQ(DetailFor(DetailMaxRadius(detail) * 1.01f), detail - 1);
        }
}

}  // namespace
}  // namespace gc::render
