#include "game/effects/GoldScript.h"

namespace game {

void GoldScript::OnFirstFrame() {
    randomCount = gc::Random::Range(kRight, kLeft + 1);
    gc::Vec3 side = randomCount == kRight ? gc::Vec3{1, 0, 0} : gc::Vec3{-1, 0, 0};
    // The frame's own step: a long first frame launches the piece harder, a paused one not at all.
    rb->SetVelocity((side + gc::Vec3{0, 1, 0}) * gc::Time::deltaTime() * static_cast<float>(forceCount));
}

}  // namespace game
