#pragma once
// A small vehicle scene built in code: the vehicle with its six fire points, wheels and camera
// targets, the shot spawner with two bullet templates, the muzzle resource, scripted input and
// the engine's fresh in-memory store. Frames run at 1/60 s real time and time scale 1.2 (0.02 s of game
// time, one physics step each).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/PlayerManager.h"
#include "game/player/ShotController.h"
#include "game/player/SwerveInputSystem.h"
#include "game/player/SwerveMovement.h"
#include "game/projectiles/BulletController.h"
#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/store/StoredSettings.h"

namespace game::testing {

struct ScriptedInput : gc::InputFeed {
    gc::RawInput next;
    void Sample(long long, gc::RawInput& raw) override { raw = next; }
};

inline constexpr float kFrame = 1.0f / 60;
inline constexpr float kSlowBulletSpeed = 10;  // "Bullet", cloned by Shoot
inline constexpr float kFastBulletSpeed = 20;  // "Bullet1", cloned by Shoot1

class VehicleTest : public ::testing::Test {
protected:
    ScriptedInput input;
    gc::Engine engine;
    gc::GameObject* explosion = nullptr;
    gc::GameObject* vehicle = nullptr;
    PlayerManager* pm = nullptr;
    SwerveInputSystem* swerveInput = nullptr;
    SwerveMovement* swerve = nullptr;

    VehicleTest() {
        engine.time().timeScale = 1.2f;
        engine.SetInputFeed(&input);
        gc::StoredSettings::SetInt(key::kLevelCount, 1);

        explosion = engine.world().CreateTemplate("Explosion");
        engine.world().SetTemplateLoader(nullptr, [this](std::string_view name, std::string*) {
            return name == "Explosion" ? explosion : nullptr;
        });

        auto* shooter = engine.world().CreateObject("Shooter")->AddComponent<ShotController>();
        shooter->bulletTemplates = BulletTemplate("Slow", "Bullet", kSlowBulletSpeed);
        shooter->bulletTemplates1 = BulletTemplate("Fast", "Bullet1", kFastBulletSpeed);

        vehicle = engine.world().CreateObject("Vehicle");
        vehicle->transform().SetPosition({0, 1.8f, 0});
        swerveInput = vehicle->AddComponent<SwerveInputSystem>();
        pm = vehicle->AddComponent<PlayerManager>();
        swerve = vehicle->AddComponent<SwerveMovement>();
        pm->ShootController = shooter;
        pm->firePos = Child("firePos", {0, 1, 0});
        pm->firePos1 = Child("firePos1", {-0.5f, 1, 0});
        pm->firePos2 = Child("firePos2", {0.5f, 1, 0});
        pm->firePos3 = Child("firePos3", {-0.3f, 1.1f, 0});
        pm->firePos4 = Child("firePos4", {0.3f, 1.1f, 0});
        pm->firePos5 = Child("firePos5", {0, 1.3f, 0});
        pm->wheel1 = Child("wheel1", {-0.6f, -0.4f, 0});
        pm->wheel2 = Child("wheel2", {0.6f, -0.4f, 0});
        pm->handle = engine.world().CreateObject("handle");
        pm->cameraPos = engine.world().CreateObject("cameraPos");
        pm->cameraPos1 = engine.world().CreateObject("cameraPos1");
    }

    gc::GameObject* BulletTemplate(const char* name, const char* tag, float speed) {
        gc::GameObject* t = engine.world().CreateTemplate(name);
        t->SetTag(tag);
        t->AddComponent<BulletController>()->speed = speed;
        return t;
    }

    gc::GameObject* Child(const char* name, gc::Vec3 local) {
        gc::GameObject* o = engine.world().CreateObject(name, &vehicle->transform());
        o->transform().SetLocalPosition(local);
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    // The game time the next frame will have, computed as the engine computes it.
    float NextFrameTime() {
        return static_cast<float>(engine.time().time + static_cast<double>(kFrame) * engine.time().timeScale);
    }

    std::vector<BulletController*> Bullets() {
        std::vector<BulletController*> out;
        for (gc::GameObject* o : engine.world().Roots())
            if (auto* b = o->GetComponent<BulletController>()) out.push_back(b);
        return out;
    }

    std::vector<gc::Vec3> MuzzlePositions() {
        std::vector<gc::Vec3> out;
        for (gc::GameObject* o : engine.world().Roots())
            if (o->name() == "Explosion(Clone)") out.push_back(o->transform().position());
        return out;
    }
};

}  // namespace game::testing
