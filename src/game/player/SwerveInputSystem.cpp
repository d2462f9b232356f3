#include "game/player/SwerveInputSystem.h"

namespace game {

void SwerveInputSystem::OnFirstFrame() {
    _dragUnit = static_cast<float>(gc::Input::screenWidth()) * kDragUnitPerWidth;
}

void SwerveInputSystem::OnFrame() {
    const float x = gc::Input::mousePosition().x;
    if (gc::Input::GetMouseButtonDown(0)) {
        // The factor keeps its value: travel is measured from here on the next held frame.
        _lastFrameFingerPositionX = x;
    } else if (gc::Input::GetMouseButton(0)) {
        _moveFactorX = (x - _lastFrameFingerPositionX) / _dragUnit;
        _lastFrameFingerPositionX = x;
    } else if (gc::Input::GetMouseButtonUp(0)) {
        _moveFactorX = 0;
    }
}

}  // namespace game
