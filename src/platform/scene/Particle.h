#pragma once
// One live particle of a ParticleBurst, in world space.
#include "platform/core/Math.h"

namespace gc {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float size = 0;       // current diameter, world units
    float startSize = 0;
    Color color;
    float age = 0;        // game seconds since emission
    float lifetime = 1;
};

}  // namespace gc
