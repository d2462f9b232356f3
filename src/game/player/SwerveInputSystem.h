#pragma once
// Turns the pointer's sideways travel of each frame into a move factor, in drag units of
// half a percent of the screen width (200 to the width), positive to the right.
#include "platform/core/Engine.h"

namespace game {

class SwerveInputSystem : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "SwerveInputSystem";
    static constexpr float kDragUnitPerWidth = 0.005f;

    float MoveFactorX() const { return _moveFactorX; }

    // Nothing here is scene data; state dumps show the run-time values.
    void Fields(gc::FieldVisitor& v) override {
        v.State("_lastFrameFingerPositionX", _lastFrameFingerPositionX);
        v.State("_moveFactorX", _moveFactorX);
        v.State("_dragUnit", _dragUnit);
    }
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    float _lastFrameFingerPositionX = 0;
    float _moveFactorX = 0;
    float _dragUnit = 0;  // pixels per drag unit, fixed on the first frame
};

}  // namespace game
