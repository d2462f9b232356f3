#pragma once
// How RigidBody::AddForce / AddTorque turns its argument into a change of velocity.
namespace gc {

enum class ForceMode {
    Force,           // continuous: dv = F / m * fixedDeltaTime, in the next physics step
    Acceleration,    // continuous, mass ignored: dv = F * fixedDeltaTime
    Impulse,         // at once: dv = F / m
    VelocityChange,  // at once, mass ignored: dv = F
};

}  // namespace gc
