#include "platform/render/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gc::render {
namespace {

// Segments around (and a sphere's rings) per level of detail, finest first.
// Rings as many as half the segments: the same angle between rings as around.
constexpr int kSegments[kDetailLevels] = {24, 16, 12, 8};
constexpr int kRings[kDetailLevels] = {14, 8, 6, 4};

uint16_t Add(MeshGeometry& g, Vec3 p, Vec3 n) {
    g.vertices.push_back({p, n});
    return static_cast<uint16_t>(g.vertices.size() - 1);
}

// Adds a triangle, turning it to face along its vertices' normals.
void Tri(MeshGeometry& g, uint16_t a, uint16_t b, uint16_t c) {
    const MeshVertex &va = g.vertices[a], &vb = g.vertices[b], &vc = g.vertices[c];
    Vec3 face = Cross(vb.position - va.position, vc.position - va.position);
    if (Dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
}

void Quad(MeshGeometry& g, Vec3 centre, Vec3 u, Vec3 v, Vec3 n) {
    uint16_t a = Add(g, centre - u * 0.5f - v * 0.5f, n),
             b = Add(g, centre + u * 0.5f - v * 0.5f, n),
             c = Add(g, centre + u * 0.5f + v * 0.5f, n),
             d = Add(g, centre - u * 0.5f + v * 0.5f, n);
    Tri(g, a, b, c);
    Tri(g, a, c, d);
}

MeshGeometry Box() {
    MeshGeometry g;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        Vec3 n = axes[i], u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
        Quad(g, n * 0.5f, u, v, n);
        Quad(g, n * -0.5f, u, v, -n);
    }
    return g;
}

MeshGeometry Sphere(int detail) {
    const int kSphereSegments = kSegments[detail], kSphereRings = kRings[detail];
    MeshGeometry g;
    for (int r = 0; r <= kSphereRings; ++r) {
        float theta = kPi * r / kSphereRings;
        for (int s = 0; s <= kSphereSegments; ++s) {
            float phi = 2 * kPi * s / kSphereSegments;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
            Add(g, n * 0.5f, n);
        }
    }
    auto at = [&](int r, int s) { return static_cast<uint16_t>(r * (kSphereSegments + 1) + s); };
    for (int r = 0; r < kSphereRings; ++r) {
        for (int s = 0; s < kSphereSegments; ++s) {
            // The pole rows collapse to triangles; skip the degenerate half.
            if (r != 0) Tri(g, at(r, s), at(r, s + 1), at(r + 1, s));
            if (r != kSphereRings - 1) Tri(g, at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    return g;
}

MeshGeometry Cylinder(int detail) {
    const int kCylinderSegments = kSegments[detail];
    MeshGeometry g;
    for (int s = 0; s <= kCylinderSegments; ++s) {
        float phi = 2 * kPi * s / kCylinderSegments;
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        Add(g, n * 0.5f + Vec3{0, -0.5f, 0}, n);
        Add(g, n * 0.5f + Vec3{0, 0.5f, 0}, n);
    }
    for (int s = 0; s < kCylinderSegments; ++s) {
        uint16_t b0 = static_cast<uint16_t>(2 * s), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        Tri(g, b0, b1, t1);
        Tri(g, b0, t1, t0);
    }
    for (float y : {-0.5f, 0.5f}) {
        Vec3 n{0, y * 2, 0};
        uint16_t centre = Add(g, {0, y, 0}, n);
        uint16_t first = static_cast<uint16_t>(g.vertices.size());
        for (int s = 0; s < kCylinderSegments; ++s) {
            float phi = 2 * kPi * s / kCylinderSegments;
            Add(g, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        for (int s = 0; s < kCylinderSegments; ++s)
            Tri(g, centre, first + s, first + (s + 1) % kCylinderSegments);
    }
    return g;
}

MeshGeometry FlatQuad() {
    MeshGeometry g;
    Quad(g, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    g.closed = false;
    return g;
}

}  // namespace

MeshGeometry BuildMesh(MeshKind kind, int detail) {
    detail = std::clamp(detail, 0, kDetailLevels - 1);
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Sphere:
            return Sphere(detail);
        case MeshKind::Cylinder:
            return Cylinder(detail);
        case MeshKind::Quad:
            return FlatQuad();
    }
    return Box();
}

bool HasDetailLevels(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Cylinder;
}

// Any edge may lie on the outline, and a sphere's longest are the diagonals of its quads: their
// ends are sqrt(2) steps of 2 pi / n apart, so their middles sag r (1 - cos(sqrt(2) pi / n)).
// A cylinder's edges sag less.
float DetailMaxRadius(int detail) {
    if (detail <= 0) return std::numeric_limits<float>::infinity();
    const int n = kSegments[std::min(detail, kDetailLevels - 1)];
    return kMaxFacetError / (1.0f - std::cos(1.41421356f * kPi / n));
}

int DetailFor(float screenRadius) {
    int detail = 0;
    while (detail + 1 < kDetailLevels && screenRadius <= DetailMaxRadius(detail + 1)) ++detail;
    return detail;
}

}  // namespace gc::render
