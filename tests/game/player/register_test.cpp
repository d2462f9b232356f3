// Scene files find the scripts by class name.
#include <gtest/gtest.h>

#include "platform/data/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/data/JsonFieldReader.h"
#include "game/Scripts.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"

namespace game {
namespace {

TEST(Register, SceneDataFindsEveryVehicleAndBulletScriptByName) {
    gc::Engine engine;
    RegisterScripts();
    for (const char* name : {"PlayerManager", "ShotController", "SwerveInputSystem", "SwerveMovement",
                             "BulletController", "BulletControllerv2"}) {
        const gc::ComponentType* t = gc::ComponentRegistry::Find(name);
        // ASSERT rather than EXPECT, because the next check dereferences t. One missing name
        // therefore ends the test before the later names are tried.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->isBehaviour) << name;
    }
}

// Scene values reach the fields by their exact names (the dotless i included); fields the
// editor cannot set are refused.
TEST(Register, SceneValuesReachTheVehicleFieldsByTheirExactNames) {
    gc::Engine engine;
    PlayerManager& pm = *engine.world().CreateObject("Vehicle")->AddComponent<PlayerManager>();
    EXPECT_FLOAT_EQ(pm.fireRate, 0.5f);
    EXPECT_TRUE(pm.exp);
    const auto fields = nlohmann::json::parse(R"({"\u0131nc": true, "final": true, "fireRate": 0.3,
        "wheel1Vector": [1, 2, 3], "wheelSpinSpeed": 2, "NormalFightFlag": true, "exp": false})");
    gc::JsonFieldReader reader(fields, "PlayerManager");
    pm.Fields(reader);
    ASSERT_TRUE(reader.ok()) << reader.error();
    // With an empty list the check passes here for seven keys that Fields takes, and must fail
    // below for a key it does not take.
    EXPECT_TRUE(reader.CheckKeys({})) << reader.error();
    EXPECT_TRUE(pm.ınc);
    EXPECT_TRUE(pm.final);
    EXPECT_FLOAT_EQ(pm.fireRate, 0.3f);
    EXPECT_EQ(pm.wheel1Vector, (gc::Vec3{1, 2, 3}));
    EXPECT_TRUE(pm.NormalFightFlag);
    EXPECT_FALSE(pm.exp);

    // One key per reader, so each name has to be refused on its own; in a shared object a single
    // refused key would hide four accepted ones.
    for (const char* hidden : {"nextFire", "oldPositionX", "randomsayi", "goldSayi", "flag1"}) {
        const nlohmann::json one{{hidden, 1}};  // the reader keeps a reference
        gc::JsonFieldReader r(one, "PlayerManager");
        pm.Fields(r);
        EXPECT_FALSE(r.CheckKeys({})) << hidden;
    }

    SwerveMovement& swerve = *engine.world().CreateObject("Steering")->AddComponent<SwerveMovement>();
    EXPECT_FLOAT_EQ(swerve.swerveSpeed, 0.5f);
    EXPECT_FLOAT_EQ(swerve.maxSwerveAmount, 1.0f);
    // Both values differ from the defaults just checked, so neither can pass by being left alone.
    const auto steering = nlohmann::json::parse(R"({"swerveSpeed": 0.4, "maxSwerveAmount": 2})");
    gc::JsonFieldReader r(steering, "SwerveMovement");
    swerve.Fields(r);
    EXPECT_TRUE(r.ok() && r.CheckKeys({})) << r.error();
    EXPECT_FLOAT_EQ(swerve.swerveSpeed, 0.4f);
    EXPECT_FLOAT_EQ(swerve.maxSwerveAmount, 2.0f);
}

}  // namespace
}  // namespace game
