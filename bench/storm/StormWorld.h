#pragma once
// The storm as a scene on the engine: ground and walls, a manager with its block and bullet
// templates, and 30 blocks to start with. Frame() runs one engine frame of 0.02 s.
#include <cstdint>

#include "StormBlock.h"
#include "StormBullet.h"
#include "StormCounters.h"
#include "StormManager.h"
#include "StormRules.h"
#include "StormSurface.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"

namespace gc::storm {

class StormWorld {
public:
    explicit StormWorld(int volley) {
        engine_.SetService<SettingsStore>(&settings_);
        StoredSettings::SetInt("damage", 1);
        engine_.SetService<StormCounters>(&counters_);
        physics_.SetGravity({0, kGravityY, 0});
        // Nothing collides with a block, and bullets and the static surfaces meet only blocks.
        // Bullets, walls and the ground each ignore their own kind, so all three are swarm
        // triggers: the physics world tests them itself, at the poses after the step.
        for (auto [a, b] : {std::pair{"block", "block"}, {"bullet", "bullet"}, {"bullet", "ground"},
                            {"bullet", "wall"}, {"ground", "wall"}, {"wall", "wall"}, {"ground", "ground"}})
            physics_.IgnoreTagPair(a, b);

        Surface("Ground", "ground", {0, -0.5f, 0}, {12, 1, 2}, true, 0);
        Surface("LeftWall", "wall", {-6.5f, 14.5f, 0}, {1, 31, 2}, false, kWallPush);
        Surface("RightWall", "wall", {6.5f, 14.5f, 0}, {1, 31, 2}, false, -kWallPush);

        GameObject* block = engine_.world().CreateTemplate("Block");
        block->SetTag("block");
        auto* body = block->AddComponent<RigidBody>();
        body->mass = 1;
        body->angularDrag = 0;
        body->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
        block->AddComponent<BoxCollider>()->size = Vec3::One();
        block->AddComponent<StormBlock>()->body = body;

        GameObject* bullet = engine_.world().CreateTemplate("Bullet");
        bullet->SetTag("bullet");
        auto* sphere = bullet->AddComponent<SphereCollider>();
        sphere->radius = kBulletRadius;
        sphere->isTrigger = true;
        bullet->AddComponent<StormBullet>();

        GameObject* m = engine_.world().CreateObject("Manager");
        manager_ = m->AddComponent<StormManager>();
        manager_->volley = volley;
        manager_->blockTemplate = block;
        manager_->bulletTemplate = bullet;
        for (int i = 0; i < kInitialBlocks; ++i) manager_->SpawnFresh();
    }
    StormWorld(const StormWorld&) = delete;
    StormWorld& operator=(const StormWorld&) = delete;

    void Frame() { engine_.Frame(kDt); }

    const StormCounters& counters() const { return counters_; }
    int64_t liveBullets() { return static_cast<int64_t>(engine_.world().FindWithTag("bullet").size()); }
    int64_t liveBlocks() { return static_cast<int64_t>(engine_.world().FindWithTag("block").size()); }
    Engine& engine() { return engine_; }

private:
    void Surface(const char* name, const char* tag, Vec3 at, Vec3 size, bool bounce, float push) {
        GameObject* o = engine_.world().CreateObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        auto* s = o->AddComponent<StormSurface>();
        s->bounce = bounce;
        s->bounceSpeed = kBounceVy;
        s->push = push;
    }

    SettingsStore settings_;
    StormCounters counters_;
    Engine engine_;
    PhysicsWorld physics_{engine_};
    StormManager* manager_ = nullptr;
};

}  // namespace gc::storm
