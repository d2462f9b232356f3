#pragma once
// Jiggles its object for a moment whenever an enemy lands. Enemies only raise `start` on the
// shared instance; the per-frame step turns each raised flag into one shake, so any number
// of landings in one frame give a single shake. Put it on a rig that parents the main camera:
// the vehicle eases the camera, the shake moves the rig, and the two add up.
#include "platform/core/Engine.h"

namespace game {

class CameraShake : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraShake";

    static inline gc::Instance<CameraShake> instance;

    bool start = false;     // shake request, raised by enemies on ground contact
    float duration = 1.0f;  // seconds of one shake
    float shakePower = 0;   // radius of the random offset, world units

    void Fields(gc::FieldVisitor& v) override;
    void OnCreate() override;
    void OnFrame() override;

private:
    // Shakes are not merged: one that begins during another is centred on the displaced
    // position of that moment and restores that position when it ends.
    gc::Sequence Shake();
};

}  // namespace game
