#include "game/enemies/CameraShake.h"

namespace game {

void CameraShake::Fields(gc::FieldVisitor& v) {
    v("start", start);
    v("duration", duration);
    v("shakePower", shakePower);
}

void CameraShake::OnCreate() { instance = this; }

void CameraShake::OnFrame() {
    if (!start) return;
    start = false;
    StartSequence(Shake());
}

gc::Sequence CameraShake::Shake() {
    gc::Transform* t = transform();
    const gc::Vec3 startPos = t->position();
    float elapsedTime = 0;
    // The time is tested before it is advanced: a duration of 1 s with 0.5-s frames displaces
    // exactly two frames, and a duration of 0 restores at once.
    while (elapsedTime < duration) {
        elapsedTime += gc::Time::deltaTime();
        t->SetPosition(startPos + gc::Random::InsideUnitSphere() * shakePower);
        co_await gc::NextFrame();
    }
    t->SetPosition(startPos);
}

}  // namespace game
