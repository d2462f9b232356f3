#pragma once
// Two touching colliders, keyed by their creation order (a < b) so sets compare and sort stably.
#include <cstdint>

#include "platform/core/Object.h"

namespace gc {

class Collider;

struct ContactPair {
    uint64_t a = 0, b = 0;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Handle handleA, handleB;

    bool operator<(const ContactPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const ContactPair& o) const { return a == o.a && b == o.b; }
};

}  // namespace gc
