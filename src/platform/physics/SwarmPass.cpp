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
            items.push_back({ShapeOf(cs, now * cs.local), bs.previous * cs.local, c, &bs.proxy, swept, false});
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

    // The targets go into a uniform grid along the axis they spread most over; each swarm
    // trigger then looks only into the cells its box (or path) covers.
    int axis = 0;
    btScalar lo = 0, hi = 0, extent = 0;
    size_t targets = 0;
    {
        btVector3 cmin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), cmax = -cmin, size(0, 0, 0);
        for (SwarmItem& it : items) {
            if (it.swarm) it.target = (bits & ~it.proxy->ignores) != 0;
            if (!it.target) continue;
            ++targets;
            btVector3 c = (it.lo + it.hi) * btScalar(0.5);
            cmin.setMin(c);
            cmax.setMax(c);
            size += it.hi - it.lo;
        }
        if (targets == 0) return;
        btScalar best = -1;
        for (int k = 0; k < 3; ++k) {
            btScalar mean = size[k] / btScalar(targets);
            btScalar spread = (cmax[k] - cmin[k]) / std::max(mean, btScalar(1e-3));
            if (spread > best) {
                best = spread;
                axis = k;
            }
        }
        extent = std::max(size[axis] / btScalar(targets), btScalar(1e-3));
        lo = BT_LARGE_FLOAT;
        hi = -BT_LARGE_FLOAT;
        for (const SwarmItem& it : items)
            if (it.target) {
                lo = std::min(lo, it.lo[axis]);
                hi = std::max(hi, it.hi[axis]);
            }
    }
    const int cells = static_cast<int>(std::clamp<btScalar>((hi - lo) / extent, 1, btScalar(2 * targets + 1)));
    const btScalar perCell = btScalar(cells) / std::max(hi - lo, btScalar(1e-6));
    auto cellOf = [&](btScalar x) { return std::clamp(static_cast<int>((x - lo) * perCell), 0, cells - 1); };
    std::vector<uint32_t>& start = cellStart_;
    std::vector<uint32_t>& members = cellItems_;
    start.assign(static_cast<size_t>(cells) + 1, 0);
    for (SwarmItem& it : items) {
        if (!it.target) continue;
        it.firstCell = cellOf(it.lo[axis]);
        for (int c = it.firstCell, e = cellOf(it.hi[axis]); c <= e; ++c) ++start[static_cast<size_t>(c) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    members.resize(start.back());
    {
        std::vector<uint32_t>& fill = swarmFill_;
        fill.assign(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < items.size(); ++i) {
            const SwarmItem& it = items[i];
            if (!it.target) continue;
            for (int c = it.firstCell, e = cellOf(it.hi[axis]); c <= e; ++c) members[fill[static_cast<size_t>(c)]++] = i;
        }
    }

    for (uint32_t i = 0; i < items.size(); ++i) {
        const SwarmItem& a = items[i];
        if (!a.swarm) continue;
        if (a.hi[axis] < lo || a.lo[axis] > hi) continue;
        int c0 = cellOf(a.lo[axis]), c1 = cellOf(a.hi[axis]);
        for (int c = c0; c <= c1; ++c) {
            for (uint32_t k = start[static_cast<size_t>(c)]; k < start[static_cast<size_t>(c) + 1]; ++k) {
                uint32_t j = members[k];
                const SwarmItem& b = items[j];
                if (std::max(c0, b.firstCell) != c) continue;  // met in an earlier cell already
                if (b.swarm && j <= i) continue;                // swarm pairs once, from the older
                if (!TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi) || !PairWanted(*a.proxy, *b.proxy)) continue;
                if (Overlaps(a.shape, b.shape) || (a.swept && SweptOverlaps(a.shape, a.from, b.shape)) ||
                    (b.swept && SweptOverlaps(b.shape, b.from, a.shape)))
                    AddPair(a.collider, b.collider);
            }
        }
    }
}

}  // namespace gc
