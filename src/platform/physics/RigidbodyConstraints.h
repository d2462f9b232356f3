#pragma once
// Axes a rigid body may not move along or turn about. The values are bits and combine with |:
//   body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
#include "platform/core/FieldVisitor.h"

namespace gc {

struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;

    // Names for the field visitor; scene files may name one value or give the combined int.
    static const EnumNames& Names() {
        static const EnumNames names{{{"None", None},
                                      {"FreezePositionX", FreezePositionX},
                                      {"FreezePositionY", FreezePositionY},
                                      {"FreezePositionZ", FreezePositionZ},
                                      {"FreezeRotationX", FreezeRotationX},
                                      {"FreezeRotationY", FreezeRotationY},
                                      {"FreezeRotationZ", FreezeRotationZ},
                                      {"FreezePosition", FreezePosition},
                                      {"FreezeRotation", FreezeRotation},
                                      {"FreezeAll", FreezeAll}}};
        return names;
    }
};

}  // namespace gc
