#pragma once
#include <cstdint>

// What a Bullet collision object stands for (its user pointer): one collider with its own
// object, or the compound of a rigid body's solid colliders.
namespace gc {

class Collider;
class RigidBody;

struct PhysicsProxy {
    Collider* collider = nullptr;  // null for a body's compound
    RigidBody* body = nullptr;     // the body it moves with, if any
    bool trigger = false;
    bool dynamic = false;          // a non-kinematic body's compound
    uint64_t groupBit = 0;         // its tag's bit in the world's ignore table, if listed
    uint64_t ignores = 0;          // bits of the tags it never pairs with
};

// Pairs the world generates: never within one body, nor between tags told to ignore each other; any pair with a trigger (even two static
// or script-moved objects, which Bullet would skip); solid pairs only when one side is dynamic.
inline bool PairWanted(const PhysicsProxy& a, const PhysicsProxy& b) {
    if (&a == &b) return false;
    if ((a.groupBit & b.ignores) || (b.groupBit & a.ignores)) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

}  // namespace gc
