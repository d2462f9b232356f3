// The world's own trigger pass. A swarm trigger (a trigger with no body whose tag ignores its
// own tag: a volley of bullets, a row of pickups) never meets its own kind, so walking it
// through Bullet's broadphase tree every step would mostly find pairs to throw away. It stays
// out of Bullet; after the step its shapes are tested here against the few things its tag
// may meet (bodies' solid colliders, colliders with their own Bullet object, swarm triggers of
// other tags), by a sort along x and exact shape tests, with swept tests for fast movers.
#include <algorithm>

#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderPose.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SwarmItem.h"

namespace gc {

namespace {

ShapeAt ShapeOf(const ColliderState& s, const btTransform& pose) {
    ShapeAt a;
    a.sphere = s.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    a.half = ToBt(s.halfExtents);
    a.pose = pose;
    a.shape = s.shape.get();
    return a;
}

float MinOf(const Vec3& v) { return std::min({v.x, v.y, v.z}); }

const btTransform kIdentity = btTransform::getIdentity();

}  // namespace

void PhysicsWorld::SwarmPass() {
    if (swarm_.empty()) return;
    std::vector<SwarmItem>& items = swarmItems_;
    items.clear();
    uint64_t bits = 0;  // the swarms' tags: anything that ignores all of them is left out
    for (Collider* c : swarm_) {
        ColliderState& s = *c->state_;
        bits |= s.proxy.groupBit;
        items.push_back({ShapeOf(s, s.pose), s.from, c, &s.proxy, s.swept, true});
    }
    auto meets = [bits](const PhysicsProxy& p) { return (bits & ~p.ignores) != 0; };
    for (RigidBody* b : bodies_) {
        BodyState& bs = *b->state_;
        if (!bs.stepped() || bs.solids.empty() || !meets(bs.proxy)) continue;
        // The path this step: from the pose before it to the pose after it.
        const btTransform& now = bs.body->getWorldTransform();
        float moved = (now.getOrigin() - bs.previous.getOrigin()).length();
        bool swept = bs.hasPrevious && moved > bs.minHalfExtent && moved <= kMaxSweep;
        for (Collider* c : bs.solids) {
            ColliderState& cs = *c->state_;
            // Most solids sit at their body's origin: the product would only copy the pose.
            if (cs.local == kIdentity) {
                items.push_back({ShapeOf(cs, now), bs.previous, c, &bs.proxy, swept, false});
            } else {
                items.push_back({ShapeOf(cs, now * cs.local), bs.previous * cs.local, c, &bs.proxy, swept, false});
            }
        }
    }
    for (Collider* c : colliders_) {
        ColliderState& s = *c->state_;
        if (!s.object || !meets(s.proxy)) continue;
        if (s.body) {  // a trigger following its body: where the body is now
            btTransform now = WorldPose(*c), before = s.object->getWorldTransform();
            float moved = (now.getOrigin() - before.getOrigin()).length();
            bool swept = s.hasPrevious && moved > MinOf(s.halfExtents) && moved <= kMaxSweep;
            items.push_back({ShapeOf(s, now), before, c, &s.proxy, swept, false});
        } else {
            items.push_back({ShapeOf(s, s.object->getWorldTransform()), s.from, c, &s.proxy, s.swept, false});
        }
    }
    for (SwarmItem& it : items) {
        it.shape.Bounds(it.shape.pose, it.lo, it.hi);
        if (!it.swept) continue;
        btVector3 lo, hi;
        it.shape.Bounds(it.from, lo, hi);
        it.lo.setMin(lo);
        it.hi.setMax(hi);
    }

    // The targets go into a uniform grid over the two axes they spread most over; each swarm
    // trigger then looks only into the cells its box (or path) covers.
    size_t targets = 0;
    btVector3 cmin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), cmax = -cmin, size(0, 0, 0);
    btVector3 blo = cmin, bhi = cmax;  // the targets' bounds
    for (SwarmItem& it : items) {
        if (it.swarm) it.target = (bits & ~it.proxy->ignores) != 0;
        if (!it.target) continue;
        ++targets;
        btVector3 c = (it.lo + it.hi) * btScalar(0.5);
        cmin.setMin(c);
        cmax.setMax(c);
        blo.setMin(it.lo);
        bhi.setMax(it.hi);
        size += it.hi - it.lo;
    }
    if (targets == 0) return;
    btScalar spread[3];
    for (int k = 0; k < 3; ++k)
        spread[k] = (cmax[k] - cmin[k]) / std::max(size[k] / btScalar(targets), btScalar(1e-3));
    int ax[2] = {0, 1};
    {
        int order[3] = {0, 1, 2};
        std::stable_sort(order, order + 3, [&](int a, int b) { return spread[a] > spread[b]; });
        ax[0] = order[0];
        ax[1] = order[1];
    }
    // Cells about one target wide along each axis, at most about two per target in all.
    const btScalar cap = btScalar(2 * targets + 1);
    int n[2];
    btScalar lo[2], perCell[2];
    for (int d = 0; d < 2; ++d) {
        int k = ax[d];
        btScalar extent = std::max(size[k] / btScalar(targets), btScalar(1e-3));
        n[d] = static_cast<int>(std::clamp<btScalar>((bhi[k] - blo[k]) / extent, 1, cap));
    }
    while (n[0] * n[1] > static_cast<int>(cap)) {  // shrink the finer axis first
        int d = n[0] >= n[1] ? 0 : 1;
        n[d] = std::max(1, n[d] / 2);
    }
    for (int d = 0; d < 2; ++d) {
        int k = ax[d];
        lo[d] = blo[k];
        perCell[d] = btScalar(n[d]) / std::max(bhi[k] - blo[k], btScalar(1e-6));
    }
    auto cellOf = [&](int d, btScalar x) {
        return std::clamp(static_cast<int>((x - lo[d]) * perCell[d]), 0, n[d] - 1);
    };
    const size_t cells = static_cast<size_t>(n[0]) * static_cast<size_t>(n[1]);
    std::vector<uint32_t>& start = cellStart_;
    std::vector<uint32_t>& members = cellItems_;
    start.assign(cells + 1, 0);
    auto forCells = [&](const SwarmItem& it, auto&& fn) {
        int a1 = cellOf(0, it.hi[ax[0]]), b0 = cellOf(1, it.lo[ax[1]]), b1 = cellOf(1, it.hi[ax[1]]);
        for (int a = cellOf(0, it.lo[ax[0]]); a <= a1; ++a)
            for (int b = b0; b <= b1; ++b) fn(a, b, static_cast<size_t>(a) * static_cast<size_t>(n[1]) + static_cast<size_t>(b));
    };
    for (SwarmItem& it : items) {
        if (!it.target) continue;
        it.firstCell = cellOf(0, it.lo[ax[0]]);
        it.firstCell2 = cellOf(1, it.lo[ax[1]]);
        forCells(it, [&](int, int, size_t c) { ++start[c + 1]; });
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    members.resize(start.back());
    {
        std::vector<uint32_t>& fill = swarmFill_;
        fill.assign(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < items.size(); ++i)
            if (items[i].target) forCells(items[i], [&](int, int, size_t c) { members[fill[c]++] = i; });
    }

    for (uint32_t i = 0; i < items.size(); ++i) {
        const SwarmItem& a = items[i];
        if (!a.swarm) continue;
        if (!TestAabbAgainstAabb2(a.lo, a.hi, blo, bhi)) continue;
        int a0 = cellOf(0, a.lo[ax[0]]), b0 = cellOf(1, a.lo[ax[1]]);
        forCells(a, [&](int ca, int cb, size_t c) {
            for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
                uint32_t j = members[k];
                const SwarmItem& b = items[j];
                // Met in an earlier cell already, or (two swarms) from the older one.
                if (std::max(a0, b.firstCell) != ca || std::max(b0, b.firstCell2) != cb) continue;
                if (b.swarm && j <= i) continue;
                if (!TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi) || !PairWanted(*a.proxy, *b.proxy)) continue;
                if (Overlaps(a.shape, b.shape) || (a.swept && SweptOverlaps(a.shape, a.from, b.shape)) ||
                    (b.swept && SweptOverlaps(b.shape, b.from, a.shape)))
                    AddPair(a.collider, b.collider);
            }
        });
    }
}

}  // namespace gc
