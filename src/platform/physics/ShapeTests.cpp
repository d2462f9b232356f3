#include "platform/physics/ShapeTests.h"

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gc {

namespace {

// Squared distance from p to a box centred at the origin (zero inside).
btScalar BoxDistance2(const btVector3& p, const btVector3& h) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        btScalar e = std::fabs(p[i]) - h[i];
        if (e > 0) d2 += e * e;
    }
    return d2;
}

// Does the segment p0-p1 come within r of the box (box-local coordinates)? The squared
// distance along the segment is a convex piecewise quadratic, its pieces split where a
// coordinate crosses a face plane; each piece has its minimum in closed form.
bool SegmentNearBox(const btVector3& p0, const btVector3& p1, const btVector3& h, btScalar r) {
    const btVector3 d = p1 - p0;
    btScalar ts[16];  // 8 are used; GCC 12 at -O3 warns that std::sort may read up to 16
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar s : {btScalar(-1), btScalar(1)}) {
            btScalar t = (s * h[i] - p0[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    std::sort(ts, ts + n);
    const btScalar r2 = r * r;
    btScalar best = std::min(BoxDistance2(p0, h), BoxDistance2(p1, h));
    for (int k = 0; k + 1 < n && best > r2; ++k) {
        btScalar ta = ts[k], tb = ts[k + 1];
        if (!(tb > ta)) continue;
        btScalar tm = (ta + tb) / 2, a = 0, b = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar x = p0[i] + tm * d[i];
            btScalar s = x > h[i] ? 1 : (x < -h[i] ? -1 : 0);
            if (s == 0) continue;
            a += d[i] * d[i];
            b += d[i] * (p0[i] - s * h[i]);
        }
        btScalar t = a > 0 ? std::clamp(-b / a, ta, tb) : ta;
        best = std::min(best, BoxDistance2(p0 + d * t, h));
    }
    return best <= r2;
}

bool SegmentNearPoint(const btVector3& p0, const btVector3& p1, const btVector3& c, btScalar r) {
    btVector3 d = p1 - p0;
    btScalar len2 = d.length2();
    btScalar t = len2 > 0 ? std::clamp((c - p0).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
    return (p0 + d * t - c).length2() <= r * r;
}

bool SphereBox(const btVector3& c, btScalar r, const ShapeAt& box) {
    return BoxDistance2(box.pose.invXform(c), box.half) <= r * r;
}

// Separating axes of two oriented boxes: touching unless one axis separates them.
bool BoxBox(const ShapeAt& a, const ShapeAt& b) {
    const btMatrix3x3& A = a.pose.getBasis();
    const btMatrix3x3& B = b.pose.getBasis();
    const btMatrix3x3 R = A.transposeTimes(B);  // b's axes in a's frame
    btScalar absR[3][3];
    constexpr btScalar kEps = btScalar(1e-6);  // parallel edges give near-zero cross axes
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(R[i][j]) + kEps;
    const btVector3 t = (b.pose.getOrigin() - a.pose.getOrigin()) * A;  // in a's frame
    const btVector3& ha = a.half;
    const btVector3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Any other pair: Bullet's continuous convex cast, as its own sweep test uses.
bool Cast(const ShapeAt& a, const btTransform& from, const ShapeAt& b) {
    if (!a.shape || !b.shape) return false;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btContinuousConvexCollision cast(a.shape, b.shape, &simplex, &epa);
    btConvexCast::CastResult r;
    return cast.calcTimeOfImpact(from, a.pose, b.pose, b.pose, r) && r.m_normal.length2() > btScalar(1e-4);
}

}  // namespace

void ShapeAt::Bounds(const btTransform& at, btVector3& lo, btVector3& hi) const {
    if (sphere) {
        btVector3 r(half.x(), half.x(), half.x());
        lo = at.getOrigin() - r;
        hi = at.getOrigin() + r;
        return;
    }
    btTransformAabb(half, 0, at, lo, hi);
}

bool Overlaps(const ShapeAt& a, const ShapeAt& b) {
    if (a.sphere && b.sphere) {
        btScalar r = a.half.x() + b.half.x();
        return (a.pose.getOrigin() - b.pose.getOrigin()).length2() <= r * r;
    }
    if (a.sphere) return SphereBox(a.pose.getOrigin(), a.half.x(), b);
    if (b.sphere) return SphereBox(b.pose.getOrigin(), b.half.x(), a);
    return BoxBox(a, b);
}

bool SweptOverlaps(const ShapeAt& a, const btTransform& from, const ShapeAt& b) {
    if (a.sphere) {
        if (b.sphere)
            return SegmentNearPoint(from.getOrigin(), a.pose.getOrigin(), b.pose.getOrigin(), a.half.x() + b.half.x());
        return SegmentNearBox(b.pose.invXform(from.getOrigin()), b.pose.invXform(a.pose.getOrigin()), b.half,
                              a.half.x());
    }
    if (b.sphere && from.getBasis() == a.pose.getBasis()) {
        // A box that only moved: the sphere moves the other way in the box's frame.
        btVector3 c = b.pose.getOrigin();
        btVector3 moved = a.pose.getOrigin() - from.getOrigin();
        return SegmentNearBox(a.pose.invXform(c + moved), a.pose.invXform(c), a.half, b.half.x());
    }
    return Cast(a, from, b);
}

}  // namespace gc
