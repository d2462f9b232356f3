// Split chains: every block of a chain counts once, and the counts the level set-up expects
// (7, 3, 1) follow from which halves have childSpawn set.
#include "game/enemies/BlockFixture.h"

namespace game::testing {
namespace {

class Chains : public BlockTest {
protected:
    // The children may be given even where childSpawn is false: only the flag decides whether a
    // half releases them, and the solid case depends on that. Leaves keep both null.
    template <class B>
    gc::GameObject* Half(const char* name, bool childSpawn, gc::GameObject* right = nullptr,
                         gc::GameObject* left = nullptr) {
        gc::GameObject* t = BlockTemplate<B>(name, 2);
        B* b = t->GetComponent<B>();
        b->childSpawn = childSpawn;
        b->Child1 = right;
        b->Child2 = left;
        return t;
    }

    // No childSpawn is set on the root, yet it splits: the count of 3 in the two-way case is the
    // root plus two halves that do not split further.
    gc::GameObject* Root(gc::GameObject* right, gc::GameObject* left) {
        gc::GameObject* t = BlockTemplate<EnemyManager>("Root", 2);
        t->GetComponent<EnemyManager>()->Child1 = right;
        t->GetComponent<EnemyManager>()->Child2 = left;
        return t;
    }

    template <class B>
    static void Kill(gc::GameObject* o, int& alive) {
        // A piece carries one of the three classes, so of the three calls made per object just the
        // matching one counts it. Only the health is written here; the block breaks by its own
        // code in the next frame, which is what releases its children.
        if (B* b = o->GetComponent<B>()) {
            b->health = 0;
            ++alive;
        }
    }

    // Puts every live block to death each frame until none is left; returns the frames taken.
    int DestroyAll() {
        // Each pass kills the pieces the pass before released: root, then halves, then quarters.
        // The limit of 20 ends the loop if some piece refuses to die, and the -1 then fails the
        // caller's check.
        for (int frame = 0; frame < 20; ++frame) {
            int alive = 0;
            for (gc::GameObject* o : engine.world().Roots()) {
                Kill<EnemyManager>(o, alive);
                Kill<SpawnLeft>(o, alive);
                Kill<SpawnRight>(o, alive);
            }
            if (alive == 0) return frame;
            Frames(1);
        }
        return -1;
    }
};

TEST_F(Chains, FourWayTwoWayAndSolidObjectsCountSevenThreeAndOne) {
    // One pair of quarter templates serves every half, since splitting clones them. The four-way
    // chain is 1 + 2 + 4 = 7 blocks, the two-way chain 1 + 2 = 3.
    gc::GameObject* qr = Half<SpawnRight>("QuarterR", false);
    gc::GameObject* ql = Half<SpawnLeft>("QuarterL", false);
    gc::GameObject* fourWay = Root(Half<SpawnRight>("HalfR4", true, qr, ql), Half<SpawnLeft>("HalfL4", true, qr, ql));
    gc::GameObject* twoWay = Root(Half<SpawnRight>("HalfR2", false, qr, ql), Half<SpawnLeft>("HalfL2", false, qr, ql));
    gc::GameObject* solid = Half<SpawnLeft>("Solid", false, qr, ql);

    const struct {
        gc::GameObject* object;
        int count;
    } cases[] = {{fourWay, 7}, {twoWay, 3}, {solid, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->name());
        // The counter adds up over all deaths, so it must start at zero for each case.
        pm->destroyCube = 0;
        engine.world().Clone(*c.object, {0, 10, 0}, gc::Quat::Euler(kPieceEuler));
        EXPECT_GE(DestroyAll(), 0) << "every piece ends";
        EXPECT_EQ(pm->destroyCube, c.count);
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

using Sandbox = BlockTest;

TEST_F(Sandbox, WithoutAVehicleOrShakeBlocksStillBounceTakeHitsAndBreak) {
    // pm still points to the component, which lets the end of the test see that no death was
    // counted through the cleared instance.
    PlayerManager::instance = nullptr;
    CameraShake::instance = nullptr;
    gc::GameObject* tmpl = BlockTemplate<EnemyManager>("Root", 2);
    tmpl->GetComponent<EnemyManager>()->Child1 = BlockTemplate<SpawnRight>("HalfR", 1);
    tmpl->GetComponent<EnemyManager>()->Child2 = BlockTemplate<SpawnLeft>("HalfL", 1);
    auto* b = Place<EnemyManager>(tmpl);
    Frames(1);
    Enter(*b, *Other("ground"));
    EXPECT_EQ(b->rb->velocity().y, 12);
    Enter(*b, *Other("Bullet"));
    // Each bullet takes the stored damage of 1 from a health of 2. The label shows 0 at once, but
    // the halves appear only with the next frame.
    Enter(*b, *Other("Bullet"));
    EXPECT_EQ(b->textHealth->text, "0");
    Frames(1);
    EXPECT_EQ(Count("HalfR"), 1u);
    EXPECT_EQ(Count("HalfL"), 1u);
    EXPECT_EQ(Count("coin"), 0u);
    EXPECT_EQ(pm->destroyCube, 0);
}

}  // namespace
}  // namespace game::testing
