#pragma once
// A collider's world pose (its object's transform with `center`), and how far it may move in
// one step and still count as flying through what lies in between.
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace gc {

inline btTransform WorldPose(const Collider& c) {
    const Transform& t = *c.transform();
    return ToBt(t.TransformPoint(c.center), t.rotation());
}

// A step longer than this is a teleport (a pooled object put back at its start), not a
// flight through everything in between.
constexpr float kMaxSweep = 10.0f;

}  // namespace gc
