// The pose animator blends a target between its idle and driving poses.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/Animator.h"

namespace gc {
namespace {

TEST(Animator, BoolParametersDefaultToFalse) {
    Animator a;
    EXPECT_FALSE(a.GetBool("Input1"));
    a.SetBool("Input1", true);
    a.SetBool("Input0", false);
    EXPECT_TRUE(a.GetBool("Input1"));
    EXPECT_FALSE(a.GetBool("Input0"));
    a.SetBool("Input1", false);
    EXPECT_FALSE(a.GetBool("Input1"));
}

TEST(Animator, EasesTheTargetTowardsThePoseOfTheParameter) {
    Engine engine;
    GameObject* vehicle = engine.world().CreateObject("Vehicle");
    GameObject* model = engine.world().CreateObject("Model", &vehicle->transform());
    model->transform().SetLocalPosition({0, 1, 0});  // the rest pose
    auto* anim = vehicle->AddComponent<Animator>();
    anim->target = model;
    anim->onPosition = {0, -0.2f, 0.5f};
    anim->onEuler = {-10, 0, 0};
    anim->blendSpeed = 10;
    const float dt = 1.0f / 60;

    engine.Frame(dt);  // idle: the off pose (no offset) at once
    EXPECT_EQ(model->transform().localPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(anim->weight(), 0);

    anim->SetBool("Input1", true);
    engine.Frame(dt);
    float w1 = anim->weight();
    EXPECT_GT(w1, 0);
    EXPECT_LT(w1, 0.5f);
    for (int i = 0; i < 120; ++i) engine.Frame(dt);
    EXPECT_EQ(anim->weight(), 1);
    Vec3 p = model->transform().localPosition();
    EXPECT_NEAR(p.y, 0.8f, 1e-5f);
    EXPECT_NEAR(p.z, 0.5f, 1e-5f);
    Vec3 fwd = model->transform().localRotation() * Vec3::Forward();
    EXPECT_GT(fwd.y, 0.1f);  // pitched up by 10 degrees

    // Frozen game time holds the pose; back to idle eases back.
    anim->SetBool("Input1", false);
    engine.time().timeScale = 0;
    for (int i = 0; i < 30; ++i) engine.Frame(dt);
    EXPECT_EQ(anim->weight(), 1);
    engine.time().timeScale = 1;
    for (int i = 0; i < 120; ++i) engine.Frame(dt);
    EXPECT_EQ(anim->weight(), 0);
    EXPECT_NEAR(model->transform().localPosition().y, 1, 1e-5f);
}

}  // namespace
}  // namespace gc
