// Drag steering: the move factor in drag units, the per-frame limit, the wheel spin.
#include <gtest/gtest.h>

#include "VehicleFixture.h"

namespace game::testing {
namespace {

class SwerveTest : public VehicleTest {
protected:
    SwerveTest() {
        input.next.screenWidth = 1080;  // a drag unit is 5.4 px
        pm->wheelSpinSpeed = 1;
        pm->wheel1Vector = {5, 6, 0};
        pm->isStart = true;
        Frames(1);  // first frames: drag unit fixed, instances taken
    }
    void Pointer(bool held, float x) {
        input.next.pointerHeld = held;
        input.next.pointerPosition = {x, 300};
        Frames(1);
    }
    float X() const { return vehicle->transform().position().x; }
};

TEST_F(SwerveTest, WorkedExampleAndTheLimitInBothDirections) {
    Pointer(true, 300);  // down: the factor is still 0, nothing moves
    EXPECT_FLOAT_EQ(swerveInput->MoveFactorX(), 0);
    EXPECT_FLOAT_EQ(X(), 0);

    Pointer(true, 354);  // 54 px = 10 units; s = 0.02 * 0.5 * 10 = 0.1
    EXPECT_NEAR(swerveInput->MoveFactorX(), 10, 1e-4f);
    EXPECT_NEAR(X(), 0.28f, 1e-5f);
    EXPECT_NEAR(pm->wheel1Vector.z, -1000, 0.1f);
    EXPECT_NEAR(pm->wheel2Vector.z, -1000, 0.1f);
    EXPECT_FLOAT_EQ(pm->wheel1Vector.x, 5);  // only z is steering's
    EXPECT_FLOAT_EQ(pm->wheel1Vector.y, 6);

    Pointer(true, 354 + 1080);  // s = 2, limited to 1: exactly 2.8 units
    EXPECT_NEAR(X(), 0.28f + 2.8f, 1e-5f);
    EXPECT_FLOAT_EQ(pm->wheel1Vector.z, -10000);

    Pointer(true, 354);  // back the other way, limited to -1
    EXPECT_NEAR(X(), 0.28f, 1e-5f);
    EXPECT_FLOAT_EQ(pm->wheel2Vector.z, 10000);
}

TEST_F(SwerveTest, StillPointerAndReleaseGiveNoTravel) {
    Pointer(true, 500);
    Pointer(true, 554);
    const float moved = X();
    Pointer(true, 554);  // held still
    EXPECT_FLOAT_EQ(swerveInput->MoveFactorX(), 0);
    EXPECT_FLOAT_EQ(X(), moved);

    Pointer(true, 600);
    Pointer(false, 900);  // released: factor 0 until the next held frame
    EXPECT_FLOAT_EQ(swerveInput->MoveFactorX(), 0);
    const float released = X();
    Pointer(false, 100);
    EXPECT_FLOAT_EQ(X(), released);

    Pointer(true, 100);  // down again: travel counts from here, not from the release
    EXPECT_FLOAT_EQ(X(), released);
    Pointer(true, 154);
    EXPECT_NEAR(X(), released + 0.28f, 1e-5f);
}

TEST_F(SwerveTest, WaitingForTheStartTracksThePointerButMovesNothing) {
    pm->isStart = false;
    pm->wheel1Vector.z = 7;
    Pointer(true, 300);
    Pointer(true, 354);
    EXPECT_NEAR(swerveInput->MoveFactorX(), 10, 1e-4f);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FLOAT_EQ(pm->wheel1Vector.z, 7);
}

TEST_F(SwerveTest, ZeroGainStopsTheVehicleAndTheWheels) {
    Pointer(true, 300);
    Pointer(true, 354);
    SwerveMovement::instance->swerveSpeed = 0;
    const float x = X();
    Pointer(true, 900);
    EXPECT_FLOAT_EQ(X(), x);
    EXPECT_EQ(pm->wheel1Vector.z, 0.0f);
    EXPECT_EQ(pm->wheel2Vector.z, 0.0f);
}

TEST_F(SwerveTest, MovesAlongTheObjectsOwnAxes) {
    vehicle->transform().SetRotation(gc::Quat::Euler(0, 0, 90));  // local x is world y
    Pointer(true, 300);
    Pointer(true, 354);
    EXPECT_NEAR(vehicle->transform().position().x, 0, 1e-5f);
    EXPECT_NEAR(vehicle->transform().position().y, 1.8f + 0.28f, 1e-5f);
}

}  // namespace
}  // namespace game::testing
