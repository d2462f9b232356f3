#pragma once
// A small lane built in code for the block scripts: the vehicle (with its pick-up and coin
// templates, animator and steering), the cannon with its four-slot body renderer, the camera
// rig, the UI panels, the block resources, physics without gravity and tweens. Frames run at
// 1/60 s real time and time scale 1.2: 0.02 s of game time and one physics step each.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/enemies/CameraShake.h"
#include "game/enemies/EnemyBlock.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SwerveMovement.h"
#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialLibrary.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "support/Lane.h"

namespace game::testing {

inline constexpr float kFrame = 1.0f / 60;  // 0.02 s of game time at time scale 1.2
inline constexpr float kStep = 0.02f;
inline const gc::Vec3 kPieceEuler{90, 180, 0};
inline const gc::Color kBodyBlue{0.2f, 0.4f, 1.0f, 1};

class BlockTest : public ::testing::Test {
protected:
    std::optional<gc::SettingsStore> freshStore;  // FreshStore's
    gc::Engine engine;
    gc::PhysicsWorld physics{engine};
    gc::TweenSystem tweens{engine};
    gc::MaterialLibrary materials{engine};

    gc::GameObject* hit1 = engine.world().CreateTemplate("Hit1");
    gc::GameObject* cons = engine.world().CreateTemplate("Cons");
    gc::GameObject* die = engine.world().CreateTemplate("Die");

    PlayerManager* pm = nullptr;
    gc::Animator* animator = nullptr;
    SwerveMovement* swerve = nullptr;
    CameraShake* shake = nullptr;
    UIManager* ui = nullptr;
    gc::GameObject* cannon = nullptr;
    gc::MeshRenderer* body = nullptr;
    gc::Ref<gc::Material> cannonMaterial;

    BlockTest() {
        engine.time().timeScale = 1.2f;
        physics.SetGravity({0, 0, 0});
        gc::StoredSettings::SetInt(key::kLevelCount, 3);
        gc::StoredSettings::SetFloat(key::kDamage, 1.0f);
        gc::Log::Clear();
        engine.world().SetTemplateLoader(nullptr, [this](std::string_view name, std::string*) -> gc::GameObject* {
            if (name == "Hit1") return hit1;
            if (name == "Cons") return cons;
            if (name == "Die") return die;
            return nullptr;
        });

        // The hub scripts take no part in the frame here: only their fields are used.
        gc::GameObject* vehicle = engine.world().CreateObject("Vehicle");
        animator = vehicle->AddComponent<gc::Animator>();
        pm = vehicle->AddComponent<PlayerManager>();
        pm->SetEnabled(false);
        PlayerManager::instance = pm;
        GiveDropTemplates(engine, *pm);

        swerve = engine.world().CreateObject("Steering")->AddComponent<SwerveMovement>();
        swerve->SetEnabled(false);
        SwerveMovement::instance = swerve;

        ui = engine.world().CreateObject("UI")->AddComponent<UIManager>();
        ui->SetEnabled(false);
        UIManager::instance = ui;
        ui->failPanel = engine.world().CreateObject("failPanel");
        ui->failPanel->SetActive(false);
        ui->inGame = engine.world().CreateObject("inGame");

        shake = engine.world().CreateObject("CameraRig")->AddComponent<CameraShake>();
        shake->SetEnabled(false);  // keeps the raised request visible to the test

        cannon = engine.world().CreateObject("Cannon", &vehicle->transform());
        cannon->SetTag("cannon");
        cannon->AddComponent<gc::BoxCollider>()->isTrigger = true;
        gc::GameObject* cannonBody = engine.world().CreateObject("Body", &cannon->transform());
        body = cannonBody->AddComponent<gc::MeshRenderer>();
        cannonMaterial = &materials.Add("VehicleBody", kBodyBlue);
        body->materials = {"VehicleBody", "VehicleBody", "VehicleBody", "VehicleBody"};
    }

    // From here on the settings are an empty store of their own.
    void FreshStore() {
        freshStore.emplace();
        engine.SetService<gc::SettingsStore>(&*freshStore);
    }

    // A block template of class B: rigid body, trigger box, a number in front and its shadow.
    template <class B>
    gc::GameObject* BlockTemplate(const char* name, float health) {
        gc::GameObject* t = engine.world().CreateTemplate(name);
        t->SetTag("Cube");
        auto* rb = t->AddComponent<gc::RigidBody>();
        rb->useGravity = false;
        t->AddComponent<gc::BoxCollider>()->isTrigger = true;
        gc::GameObject* front = engine.world().CreateObject("Number", &t->transform());
        gc::GameObject* shadow = engine.world().CreateObject("Shadow", &t->transform());
        B* b = t->AddComponent<B>();
        b->rb = rb;
        b->health = health;
        b->textHealth = front->AddComponent<gc::TextLabel3D>();
        b->textHealth1 = shadow->AddComponent<gc::TextLabel3D>();
        b->jumpForce = 12;
        b->rightSpeed = 300;
        b->lefttSpeed = 250;
        b->Cannon = cannonMaterial;
        return t;
    }

    // Placed as every spawner places blocks: rotated (90, 180, 0).
    template <class B>
    B* Place(gc::GameObject* tmpl, gc::Vec3 at = {0, 10, 0}) {
        return engine.world().Clone(*tmpl, at, gc::Quat::Euler(kPieceEuler))->GetComponent<B>();
    }
    template <class B>
    B* NewBlock(float health, gc::Vec3 at = {0, 10, 0}) {
        return Place<B>(BlockTemplate<B>("Block", health), at);
    }

    // Far from everything, so the physics step adds no entries of its own.
    gc::Collider* Other(const char* tag, gc::Vec3 at = {100, 100, 0}) {
        gc::GameObject* o = engine.world().CreateObject(tag);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        return o->AddComponent<gc::SphereCollider>();
    }
    // A solid box of the lane (ground, wall) that the physics world sees from the next step.
    gc::GameObject* Solid(const char* tag, gc::Vec3 at, gc::Vec3 size) {
        gc::GameObject* o = engine.world().CreateObject(tag);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        o->AddComponent<gc::BoxCollider>()->size = size;
        o->SetActive(false);  // engine components start with the object's next activation
        o->SetActive(true);
        return o;
    }
    void Enter(gc::Behaviour& block, gc::Collider& other) { engine.DeliverTriggerEntry(*block.gameObject(), other); }

    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine.Frame(kFrame);
    }

    std::vector<gc::GameObject*> Clones(const std::string& templateName) {
        std::vector<gc::GameObject*> out;
        for (gc::GameObject* o : engine.world().Roots())
            if (!o->isDestroyed() && o->name() == templateName + "(Clone)") out.push_back(o);
        return out;
    }
    size_t Count(const std::string& templateName) { return Clones(templateName).size(); }
    gc::Color BodyColor() const { return body->GetColor(game::block::kCannonBodySlot); }

    // The vehicle's body colour ('R' red, 'n' normal) and the block's label ('R' red, 'w' white),
    // sampled once per 0.02-s frame from the contact on.
    struct Timeline {
        std::string body, label;
    };
    template <class B>
    Timeline FlashTimeline(B& b, int frames) {
        Timeline out;
        Enter(b, *cannon->GetComponent<gc::Collider>());
        for (int k = 0; k < frames; ++k) {
            const gc::Color c = BodyColor(), l = b.textHealth->color;
            out.body += c == gc::Color::Red() ? 'R' : (c == kBodyBlue ? 'n' : '?');
            out.label += l == gc::Color::Red() ? 'R' : (l == gc::Color::White() ? 'w' : '?');
            Frames(1);
        }
        return out;
    }
    static std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }
};

}  // namespace game::testing
