#pragma once
// Moves its object sideways by the swerve input while the level runs, limited per frame,
// and sets the vehicle's wheel spin from the same amount.
#include "platform/core/Engine.h"

namespace game {

class SwerveInputSystem;
class PlayerManager;

class SwerveMovement : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "SwerveMovement";
    static constexpr float kDisplacementPerSwerve = 2.8f;
    static constexpr float kWheelSpinPerSwerve = -10000.0f;

    // Other scripts stop the steering by zeroing its swerveSpeed.
    static inline gc::Instance<SwerveMovement> instance;
    gc::Ref<SwerveInputSystem> _swerveInputSystem;
    float swerveSpeed = 0.5f;
    float maxSwerveAmount = 1.0f;
    gc::Ref<PlayerManager> pm;
    gc::Ref<gc::GameObject> wheels;  // not used
    float swerveAmount = 0;          // not used: the step's amount is a local

    void Fields(gc::FieldVisitor& v) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
