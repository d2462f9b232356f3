/*
 * Slides the vehicle sideways while the level runs, scaling the input script's move factor by
 * frame time and speed, and spins PlayerManager's two wheels from the same clamped amount.
 */
#include "game/player/SwerveMovement.h"

#include "game/player/PlayerManager.h"
#include "game/player/SwerveInputSystem.h"

namespace game {

void SwerveMovement::Fields(gc::FieldVisitor& v) {
    v("swerveSpeed", swerveSpeed);
    v("maxSwerveAmount", maxSwerveAmount);
    v("wheels", wheels);
    v("swerveAmount", swerveAmount);
}

void SwerveMovement::OnCreate() {
    _swerveInputSystem = GetComponent<SwerveInputSystem>();
    instance = this;
}

void SwerveMovement::OnFirstFrame() {
    // An input script added after this one was not there at creation.
    if (!_swerveInputSystem) _swerveInputSystem = GetComponent<SwerveInputSystem>();
    pm = PlayerManager::instance;
}

void SwerveMovement::OnFrame() {
    if (!PlayerManager::instance->isStart) return;
    // The level-end sequences set swerveSpeed to 0, which makes s 0 and stops slide and spin
    // together.
    float s = gc::Time::deltaTime() * swerveSpeed * _swerveInputSystem->MoveFactorX();
    // The cap holds per frame, not per second: with a maximum of 1, 1.6 becomes 1.
    s = gc::Clamp(s, -maxSwerveAmount, maxSwerveAmount);
    transform()->Translate({s * kDisplacementPerSwerve, 0, 0});
    const float spin = s * kWheelSpinPerSwerve * pm->wheelSpinSpeed;
    pm->wheel1Vector.z = spin;
    pm->wheel2Vector.z = spin;
}

}  // namespace game
