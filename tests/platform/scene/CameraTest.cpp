// Screen points to world points and back, through the left-handed perspective camera.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"

namespace gc {
namespace {

// Each axis is checked on its own, so a failure names the component that is off; tol bounds one
// axis, not the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Members initialise in declaration order, so the engine has to stay above the object and camera
// made from it. Each test starts from a camera lifted, moved back and turned on two axes, which
// keeps a mistake in any one axis from cancelling out.
struct CameraFixture : ::testing::Test {
    Engine engine;
    GameObject* object = engine.world().CreateObject("Main Camera");
    Camera* camera = object->AddComponent<Camera>();
    CameraFixture() {
        object->SetTag("MainCamera");
        object->transform().SetPosition({0, 8, -12});
        object->transform().SetEulerAngles({25, 10, 0});
    }
};

TEST_F(CameraFixture, ScreenCentreAtDepthIsStraightAhead) {
    for (float d : {0.5f, 10.0f, 37.0f}) {
        Vec3 p = camera->ScreenToWorldPoint({270, 480, d});
        // Depth is measured along the camera's forward axis. At the screen centre that equals the
        // straight-line distance, so position plus forward times d is exact.
        ExpectNear(p, object->transform().position() + object->transform().forward() * d);
    }
}

TEST_F(CameraFixture, ScreenEdgesSpanTheFieldOfView) {
    object->transform().SetEulerAngles({0, 0, 0});
    // Half the view height at depth 10 is 10 * tan(30°), about 5.77; half the width is that times
    // 540 / 960, about 3.25. With the rotation cleared, forward is +z, so each expected z is -12 +
    // 10 = -2.
    const float d = 10, half = d * std::tan(30 * kDeg2Rad);  // fieldOfView 60
    ExpectNear(camera->ScreenToWorldPoint({270, 960, d}), {0, 8 + half, -2});
    // Screen y runs upwards: (0, 0) is the bottom left corner and lands below the camera's height
    // of 8.
    ExpectNear(camera->ScreenToWorldPoint({0, 0, d}), {-half * 540 / 960, 8 - half, -2});
    // Doubling both sides keeps the aspect, so the far corner in the new pixels is as far from the
    // axis as before. This fails if the camera holds on to an earlier screen size.
    engine.input().screenWidth = 1080;
    engine.input().screenHeight = 1920;
    ExpectNear(camera->ScreenToWorldPoint({1080, 1920, d}), {half * 540 / 960, 8 + half, -2});
}

TEST_F(CameraFixture, WorldToScreenIsTheInverseAndAgreesWithTheMatrices) {
    const Vec3 screens[] = {{0, 0, 1}, {540, 960, 50}, {123.5f, 801, 7.25f}, {270, 480, 12}};
    Mat4 clip = camera->Projection(camera->aspect()) * camera->View();
    for (Vec3 s : screens) {
        Vec3 w = camera->ScreenToWorldPoint(s);
        ExpectNear(camera->WorldToScreenPoint(w), s, 2e-3f);
        // The renderer's matrices put the same point at the same place on screen.
        Vec3 ndc = clip.TransformPoint(w);
        // Clip space runs from -1 to 1 across the 540 x 960 screen: ndc 0 gives 270, ndc 1 gives
        // 540. The tolerance is in pixels.
        EXPECT_NEAR((ndc.x + 1) * 270, s.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 480, s.y, 0.05f);
    }
    // A point behind the camera has a negative depth.
    EXPECT_LT(camera->WorldToScreenPoint(object->transform().position() - object->transform().forward()).z, 0);
}

TEST_F(CameraFixture, MainPrefersTheTaggedActiveCamera) {
    GameObject* other = engine.world().CreateObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    object->SetActive(false);
    EXPECT_EQ(Camera::main(), second) << "the first active camera, untagged";
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    object->SetActive(true);
    // The tagged object is active again here, but its camera component is disabled, and the other
    // object is still inactive, so nothing qualifies.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace gc
