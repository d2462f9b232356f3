#include "effects/GoldScript.h"

namespace game {

void GoldScript::OnFirstFrame() {
    randomCount = gc::Random::Range(kRight, kLeft + 1);
    gc::Vec3 side = randomCount == kRight ? gc::Vec3{1, 0, 0} : gc::Vec3{-1, 0, 0};
    // Scaled by the nominal step rather than this frame's: a hitch or a pause on the piece's
    // first frame would otherwise fling it far or leave it lying still.
    rb->SetVelocity((side + gc::Vec3{0, 1, 0}) * gc::Time::fixedDeltaTime() * static_cast<float>(forceCount));
}

}  // namespace game
