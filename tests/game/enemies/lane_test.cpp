// Blocks on a lane with gravity, a solid ground and walls, as in the game scene: the ground and
// the walls act on a block for as long as it stays inside them, so a freeze that leaves a block
// at rest in one cannot let it fall through or drift out of the lane.
#include <algorithm>

#include "game/enemies/BlockFixture.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace game::testing {
namespace {

// Takes the freeze pick-up (the vehicle's own `Cube` sequence) at the first entry it hears.
class FreezeOnEntry : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "FreezeOnEntry";
    PlayerManager* pm = nullptr;
    gc::GameObject* block = nullptr;
    long long step = -1;
    void OnTriggerEntry(gc::Collider&) override {
        if (step >= 0) return;
        step = gc::Engine::Current().time().physicsStepCount;
        pm->cube = {PlayerManager::ObjectRef(block)};
        pm->StartSequence(pm->Cube());
    }
};

class LaneTest : public BlockTest {
protected:
    gc::GameObject* ground = nullptr;

    LaneTest() {
        physics.SetGravity({0, -9.81f, 0});
        pm->transform()->SetPosition({100, 100, 0});  // the cannon is not in the way
        ground = Solid("ground", {0, -0.25f, 0}, {14, 1.5f, 4});  // top at y 0.5
        Solid("wall", {-6.5f, 15, 0}, {1, 40, 4});                 // the lane is x -6 to 6
        Solid("wall", {6.5f, 15, 0}, {1, 40, 4});
    }

    // The game's block: mass 1, upright, a trigger box 2.4 units across and 0.9 thick.
    template <class B>
    B* LaneBlock(gc::Vec3 at) {
        gc::GameObject* t = BlockTemplate<B>("Block", 40);
        t->transform().SetLocalScale(gc::Vec3::One() * 3);
        t->GetComponent<gc::BoxCollider>()->size = {0.8f, 0.3f, 0.8f};
        auto* rb = t->GetComponent<gc::RigidBody>();
        rb->useGravity = true;
        rb->constraints = gc::RigidbodyConstraints::FreezeRotation;
        return Place<B>(t, at);
    }

    FreezeOnEntry* FreezeAtFirstEntry(gc::GameObject* on, gc::GameObject* block) {
        auto* f = on->AddComponent<FreezeOnEntry>();
        f->pm = pm;
        f->block = block;
        return f;
    }

    // The block's height frame by frame.
    std::vector<float> Heights(gc::Behaviour& b, int frames) {
        std::vector<float> y;
        for (int k = 0; k < frames; ++k) {
            Frames(1);
            y.push_back(b.transform()->position().y);
        }
        return y;
    }
};

TEST_F(LaneTest, ABlockFrozenInTheStepItLandsBouncesOnceReleasedAsItWouldHave) {
    // How high a landing throws this block: its first bounce with no freeze.
    float unfrozenRise = 0;
    {
        auto* b = LaneBlock<EnemyManager>({0, 6, 0});
        std::vector<float> y = Heights(*b, 150);
        auto low = std::min_element(y.begin(), y.end());
        unfrozenRise = *std::max_element(low, y.end()) - *low;
        ASSERT_NEAR(unfrozenRise, b->jumpForce * b->jumpForce / (2 * 9.81f), 0.3f);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }

    // The freeze taken just before the block hears its landing, or just after.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "freeze heard first" : "landing heard first");
        auto* b = LaneBlock<EnemyManager>({0, 6, 0});
        FreezeOnEntry* freeze = FreezeAtFirstEntry(before ? ground : b->gameObject(), b->gameObject());
        std::vector<float> y = Heights(*b, 60);  // falls, lands, is held
        ASSERT_GE(freeze->step, 0);
        EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeAll);
        const float held = y.back();
        std::vector<float> after = Heights(*b, 200);  // released after 2 s, then 2 s more
        EXPECT_EQ(b->rb->constraints, gc::RigidbodyConstraints::FreezeRotation);
        EXPECT_GT(*std::min_element(after.begin(), after.end()), held - 0.1f);  // never sank
        EXPECT_NEAR(*std::max_element(after.begin(), after.end()) - held, unfrozenRise, 0.3f);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
}

TEST_F(LaneTest, AHalfFrozenInAWallIsPushedBackIntoTheLaneOnceReleased) {
    // The halves land with a push outwards (-20 for the left one, +20 for the right one): frozen
    // at rest inside a wall they used to drift on through it and fall off the lane.
    const struct {
        const char* name;
        float x;
        bool left;
    } cases[] = {{"left half in the left wall", -5.5f, true}, {"right half in the right wall", 5.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gc::Behaviour* b = c.left ? static_cast<gc::Behaviour*>(LaneBlock<SpawnLeft>({c.x, 4, 0}))
                                  : LaneBlock<SpawnRight>({c.x, 4, 0});
        FreezeAtFirstEntry(b->gameObject(), b->gameObject());  // the wall, before its push acts
        Frames(1);
        std::vector<float> y = Heights(*b, 400);  // 2 s held, then 6 s of bouncing
        const gc::Vec3 p = b->transform()->position();
        EXPECT_LT(std::fabs(p.x), 6.0f);
        EXPECT_GT(*std::min_element(y.begin(), y.end()), 1.0f);
        engine.world().Destroy(b->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace game::testing
