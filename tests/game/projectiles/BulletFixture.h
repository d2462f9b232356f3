/*
 * Sets up an engine in which bullet tests shoot clones of one template and then step the game by
 * hand. The split pieces are children of the template, so each clone carries its own pair. A shot
 * is cloned and given its velocity at once, but travels only as frames are run.
 */
#pragma once
// A bullet template with its two inactive split pieces, a vehicle for PlayerManager::instance,
// and a fresh in-memory store. Frames are 0.02 s of game time with one physics step each.
#include <gtest/gtest.h>

#include "game/player/PlayerManager.h"
#include "game/projectiles/BulletController.h"
#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/store/StoredSettings.h"

namespace game::testing {

// Real time: 1/60 s times the time scale of 1.2 gives the 0.02 s game step.
inline constexpr float kFrame = 1.0f / 60;
inline constexpr float kBulletSpeed = 10;

class BulletTest : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::GameObject* bulletTemplate = nullptr;
    PlayerManager* pm = nullptr;

    BulletTest() {
        gc::StoredSettings::SetInt(key::kLevelCount, 1);
        engine.time().timeScale = 1.2f;
        pm = engine.world().CreateObject("Vehicle")->AddComponent<PlayerManager>();

        bulletTemplate = engine.world().CreateTemplate("Bullet");
        bulletTemplate->SetTag("Bullet");
        auto* b = bulletTemplate->AddComponent<BulletController>();
        b->speed = kBulletSpeed;
        b->ammo1 = Piece("ammo1", {0.2f, 0, 0});
        b->ammo2 = Piece("ammo2", {-0.2f, 0, 0});
    }

    gc::GameObject* Piece(const char* name, gc::Vec3 local) {
        gc::GameObject* p = engine.world().CreateTemplate(name);
        p->transform().SetParent(&bulletTemplate->transform(), false);
        p->transform().SetLocalPosition(local);
        // Switched off in the template, so a clone's pieces stay inactive until its split.
        p->SetActive(false);
        return p;
    }

    // A direction of {0.4, 1, 0} at speed 10 gives the velocity {4, 10, 0}. The pointer is not
    // owning; hold it in a gc::Ref when the bullet may end during the test.
    BulletController* Fire(gc::Vec3 at, gc::Vec3 direction) {
        auto* b = engine.world().Clone(*bulletTemplate, at)->GetComponent<BulletController>();
        b->Fire(direction);
        return b;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
};

}  // namespace game::testing
