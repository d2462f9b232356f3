// The camera's easing while waiting and running, and the pointer-driven animation and wheels.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"

namespace game::testing {
namespace {

// The camera starts at (0, 0, -10), with the running target 10 away in y and the waiting target 10
// away in x, so the axis that changes tells which target is being followed.
class CameraTest : public VehicleTest {
protected:
    gc::GameObject* camera = nullptr;
    CameraTest() {
        camera = engine.world().CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<gc::Camera>();
        camera->SetActive(false);  // engine components start with the next activation
        camera->SetActive(true);
        camera->transform().SetPosition({0, 0, -10});
        pm->cameraPos->transform().SetPosition({0, 10, -10});
        pm->cameraPos1->transform().SetPosition({10, 0, -10});
    }
    gc::Vec3 At() const { return camera->transform().position(); }
};

TEST_F(CameraTest, WaitingOnLevelOneLeavesTheCameraWhereTheSceneHasIt) {
    Frames(30);
    EXPECT_EQ(At(), (gc::Vec3{0, 0, -10}));
}

TEST_F(CameraTest, WaitingFromLevelTwoEasesTowardsTheWaitingTarget) {
    gc::StoredSettings::SetInt(key::kLevelCount, 2);
    Frames(1);  // t = 0.02 * 1.5 = 0.03 of the remaining 10
    EXPECT_NEAR(At().x, 0.3f, 1e-4f);
    Frames(1);
    // Each frame covers 3% of what is left, not of the first gap: the second step is 9.7 * 0.03 =
    // 0.291, giving x = 0.591.
    EXPECT_NEAR(At().x, 0.3f + 9.7f * 0.03f, 1e-4f);
    EXPECT_FLOAT_EQ(At().y, 0);
    // The gap shrinks by a factor of 0.97 a frame, so after 602 frames far less than the 1e-3
    // tolerance is left of the 10.
    Frames(600);
    EXPECT_NEAR(At().x, 10, 1e-3f);
    EXPECT_LE(At().x, 10);  // never overshoots
}

TEST_F(CameraTest, ARunningLevelEasesTowardsTheRunningTargetOnEveryLevel) {
    pm->isStart = true;
    Frames(1);
    EXPECT_NEAR(At().y, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(At().x, 0);
}

TEST_F(CameraTest, AVeryLongFrameLandsOnTheTargetWithoutOvershoot) {
    pm->isStart = true;
    engine.Frame(1.0f);  // t = 1.2 * 1.5, clamped to 1
    // With t at 1 the whole gap closes in one step, so an exact comparison works.
    EXPECT_EQ(At(), (gc::Vec3{0, 10, -10}));
}

// The wheel vectors act as degrees per second, each about one axis, so a wheel's angle tells how
// many frames it has spun.
class AnimationTest : public VehicleTest {
protected:
    gc::Animator* animator = nullptr;
    AnimationTest() {
        animator = vehicle->AddComponent<gc::Animator>();
        // x and y only: steering rewrites z every running frame.
        pm->wheel1Vector = {30, 0, 0};
        pm->wheel2Vector = {0, 45, 0};
    }
    void Pointer(bool held) {
        // Set before the frame runs, so that frame is the one that sees the press or release.
        input.next.pointerHeld = held;
        Frames(1);
    }
    float Wheel1X() const { return pm->wheel1->transform().localEulerAngles().x; }
    float Wheel2Y() const { return pm->wheel2->transform().localEulerAngles().y; }
};

TEST_F(AnimationTest, PressDrivesReleaseIdlesAndHeldFramesSpinTheWheels) {
    pm->isStart = true;
    Frames(1);
    Pointer(true);
    EXPECT_TRUE(animator->GetBool("Input1"));
    EXPECT_FALSE(animator->GetBool("Input0"));
    EXPECT_NEAR(Wheel1X(), 30 * 0.02f, 1e-3f);  // the press frame spins too
    Pointer(true);
    EXPECT_NEAR(Wheel1X(), 30 * 0.04f, 1e-3f);
    EXPECT_NEAR(Wheel2Y(), 45 * 0.04f, 1e-3f);
    Pointer(false);
    EXPECT_FALSE(animator->GetBool("Input1"));
    EXPECT_TRUE(animator->GetBool("Input0"));
    EXPECT_NEAR(Wheel1X(), 30 * 0.04f, 1e-3f);  // released: no spin
}

TEST_F(AnimationTest, WaitingOrDecidedTheVehicleIgnoresThePointer) {
    // The first round has a level not yet started, the second one started and decided. Both use
    // the same vehicle, so a wheel turned in the first would still show in the second.
    for (bool decided : {false, true}) {
        pm->isStart = decided;
        pm->final = decided;
        Pointer(true);
        Pointer(true);
        EXPECT_FALSE(animator->GetBool("Input1")) << decided;
        EXPECT_FLOAT_EQ(Wheel1X(), 0) << decided;
        Pointer(false);
        EXPECT_FALSE(animator->GetBool("Input0")) << decided;
    }
}

}  // namespace
}  // namespace game::testing
