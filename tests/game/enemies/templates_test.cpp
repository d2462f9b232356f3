// The block templates as the game loads them: every kind breaks down into the number of pieces
// the level set-up counts for it, and each piece is a proper block.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AppRuntime.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/player/PlayerManager.h"
#include "game/state/vocabulary.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/MeshRenderer.h"
#include "support/Lane.h"

namespace game {
namespace {

class BlockTemplates : public ::testing::Test {
protected:
    // Declared before the runtime, which is built on it: members are created in this order and
    // destroyed in reverse, so the engine outlives the runtime.
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    PlayerManager* pm = nullptr;

    BlockTemplates() {
        std::string err;
        EXPECT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
        // With this scale a frame of 1/60 s advances game time by 1.2 / 60 = 0.02 s.
        engine.time().timeScale = 1.2f;
        gc::GameObject* vehicle = engine.world().CreateObject("Vehicle");
        pm = vehicle->AddComponent<PlayerManager>();
        pm->SetEnabled(false);
        // Dying blocks add to destroyCube on this shared instance, so it must point at this test's
        // vehicle before a block is placed.
        PlayerManager::instance = pm;
        testing::GiveDropTemplates(engine, *pm);
    }

    // Calls fn with every block script on a live root (health is the one field they all share).
    template <class F>
    int ForEachBlock(F&& fn) {
        // Counts the scripts visited, so zero tells the caller that no block is left. Only the
        // root objects themselves are looked at, not their children.
        int n = 0;
        for (gc::GameObject* o : engine.world().Roots()) {
            // The comma keeps the call and the count under the same if, so n grows only when a
            // script was found.
            if (auto* b = o->GetComponent<EnemyManager>()) fn(*o, b->health), ++n;
            if (auto* b = o->GetComponent<SpawnLeft>()) fn(*o, b->health), ++n;
            if (auto* b = o->GetComponent<SpawnRight>()) fn(*o, b->health), ++n;
            if (auto* b = o->GetComponent<Spawn3>()) fn(*o, b->health), ++n;
        }
        return n;
    }
};

// Each pass sets the health of all live blocks to 0 and runs a frame, in which they die and
// release their pieces for the next pass. The expected totals include the placed block: 7 is 1 + 2
// + 4 over three generations, 3 is 1 + 2, and 5 is 1 + 4.
TEST_F(BlockTemplates, EachKindBreaksIntoTheCountedNumberOfPieces) {
    const struct {
        std::string name;
        int pieces;
    } kinds[] = {
        {"DordeBolunen", 7},
        {"Ik\xEF\xBF\xBDyeBolunen", 3},
        {"Bolunemeyen", 1},
        {"Spawn3", 5},  // itself and its four parts: outside the level's win counts
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        gc::GameObject* tmpl = engine.world().LoadTemplate(k.name);
        ASSERT_NE(tmpl, nullptr);
        pm->destroyCube = 0;
        gc::GameObject* placed = engine.world().Clone(*tmpl, {0, 12, 0}, gc::Quat::Euler(90, 180, 0));
        EXPECT_EQ(placed->name(), k.name + "(Clone)");
        int frames = 0;
        while (ForEachBlock([](gc::GameObject&, float& health) { health = 0; }) > 0 && frames < 30) {
            engine.Frame(1.0f / 60);
            ++frames;
        }
        // The limit stops a block that never dies, or keeps producing pieces, from hanging the
        // test; reaching it fails here.
        EXPECT_LT(frames, 30) << "every piece ends";
        EXPECT_EQ(pm->destroyCube, k.pieces);
        // Effects and coins outlive the blocks, so whatever still carries the clone suffix is
        // cleared before the next kind.
        for (gc::GameObject* o : engine.world().Roots())
            if (o->name().find("(Clone)") != std::string::npos) engine.world().Destroy(o);
        engine.Frame(1.0f / 60);
    }
}

TEST_F(BlockTemplates, EveryPieceIsATaggedBodyWithATriggerLabelsAndArt) {
    for (const char* name :
         {"DordeBolunen", "DordeBolunenRight", "DordeBolunenLeft", "DordeBolunenQuarterRight", "DordeBolunenQuarterLeft",
          "Ik\xEF\xBF\xBDyeBolunen", "IkiyeBolunenRight", "IkiyeBolunenLeft", "Bolunemeyen", "Spawn3",
          "Spawn3PartRight", "Spawn3PartLeft"}) {
        SCOPED_TRACE(name);
        gc::GameObject* t = engine.world().LoadTemplate(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag(), tag::kCube);
        auto* rb = t->GetComponent<gc::RigidBody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->useGravity);
        EXPECT_EQ(rb->constraints, gc::RigidbodyConstraints::FreezeRotation) << "never placed with frozen positions";
        auto* box = t->GetComponent<gc::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        std::vector<gc::MeshRenderer*> cells;
        t->GetComponentsInChildren(cells, true);
        EXPECT_GE(cells.size(), 36u) << "pixel-art body";
        // The pulse returns to these absolute scales.
        const float rest = t->GetComponent<EnemyManager>() ? EnemyManager::kRules.pulseRest
                           : t->GetComponent<Spawn3>()     ? Spawn3::kRules.pulseRest
                                                           : SpawnLeft::kRules.pulseRest;
        // A template at any other scale would change size for good after its first hit. Pieces
        // with neither EnemyManager nor Spawn3 are compared with SpawnLeft's rest scale, so the
        // SpawnRight ones must share it.
        EXPECT_EQ(t->transform().localScale(), gc::Vec3::One() * rest);
    }
}

}  // namespace
}  // namespace game
