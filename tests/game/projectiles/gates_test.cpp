// Multiplier gates (factor draws, placement, the child groups 0.2 s after entry) and the split
// gate, in a small scene: the vehicle's state, one gate and bullets with four inactive children.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/AppRuntime.h"
#include "game/player/PlayerManager.h"
#include "game/projectiles/BoxTrigger.h"
#include "game/projectiles/GateManager.h"
#include "game/projectiles/GateManager1.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/store/StoredSettings.h"
#include "support/Lane.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60;  // 0.02 s of game time at time scale 1.2
constexpr int kFramesToGroup = 10;   // 0.2 s

// Trigger entries are delivered by hand, so the bullets need not fly or overlap the gate. Only the
// wait between entry and the children appearing depends on frames.
class GateTest : public ::testing::Test {
protected:
    gc::Engine engine;
    PlayerManager* pm = nullptr;
    gc::GameObject* gateObject = nullptr;
    GateManager* gate = nullptr;
    gc::TextLabel3D* label = nullptr;

    GateTest() {
        engine.time().timeScale = 1.2f;
        // Only the vehicle's counters are used here, so its script runs no frames.
        pm = testing::IdleVehicle(engine);
        gate = testing::MultiplierGate(engine);
        gateObject = gate->gameObject();
        label = gate->texts.Get();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    // A bullet with four inactive child bullets and a trigger collider.
    gc::GameObject* Bullet(const char* tag) {
        gc::GameObject* b = engine.world().CreateObject("Bullet(Clone)");
        b->SetTag(tag);
        b->AddComponent<gc::BoxCollider>()->isTrigger = true;
        // Inactive from the start, so whatever ActiveChildren counts later was switched on by the
        // gate.
        for (int i = 0; i < 4; ++i)
            engine.world().CreateObject("child" + std::to_string(i), &b->transform())->SetActive(false);
        return b;
    }

    // The bullet must carry a BoxCollider, as the lookup is dereferenced directly.
    void Enter(gc::GameObject& through, gc::GameObject& bullet) {
        engine.DeliverTriggerEntry(through, *bullet.GetComponent<gc::BoxCollider>());
    }

    // Looks at direct children and at each child's own switch, whatever the state of its parent.
    static int ActiveChildren(const gc::GameObject& b) {
        int n = 0;
        for (gc::Transform* c : b.transform().children()) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    static bool ChildActive(const gc::GameObject& b, int i) {
        return b.transform().GetChild(i)->gameObject()->activeSelf();
    }

    // Runs the gate's first frame, then arms exactly the given factors.
    void Arm(bool x5, bool x4, bool x3, bool x2 = false) {
        // The gate draws a factor in its first frame, so that frame has to pass before the flags
        // are set; otherwise the draw would replace them. GateFalse then drops the drawn factor,
        // so a gate armed with x4 alone has no x3 left over.
        Frames(1);
        gate->GateFalse();
        gate->x5 = x5;
        gate->x4 = x4;
        gate->x3 = x3;
        gate->x2 = x2;
    }
};

TEST_F(GateTest, CreationPublishesTheInstancesAndTheFirstFrameArmsOneFactor) {
    EXPECT_EQ(GateManager::instance.Get(), gate);
    // All four flags start on, so ending with one shows that the first frame clears before it
    // draws, and that x2 is cleared but not drawn.
    gate->x2 = true;
    gate->x3 = gate->x4 = gate->x5 = true;
    Frames(1);
    EXPECT_FALSE(gate->x2);
    EXPECT_EQ(int{gate->x3} + int{gate->x4} + int{gate->x5}, 1);

    auto* split = engine.world().CreateObject("Split")->AddComponent<GateManager1>();
    auto* box = engine.world().CreateObject("Box")->AddComponent<BoxTrigger>();
    // Read with no frame run since AddComponent, so the instances must be published on creation.
    EXPECT_EQ(GateManager1::instance.Get(), split);
    EXPECT_EQ(BoxTrigger::instance.Get(), box);
    EXPECT_EQ(split->ammo, 20);
    EXPECT_EQ(gate->ammo, 20);
}

TEST_F(GateTest, RandomGateArmsEachFactorWithItsLabelAndLeavesTheOthers) {
    Frames(1);
    std::set<std::string> seen;
    // With even odds, the chance that 300 draws miss one of the three factors is negligible, so
    // the set comparison after the loop is stable.
    for (int i = 0; i < 300; ++i) {
        gate->GateFalse();
        gate->RandomGate();
        const int armed = int{gate->x3} + int{gate->x4} + int{gate->x5};
        // The next line takes x5 as given when x3 and x4 are both off, which holds only if exactly
        // one flag is set.
        ASSERT_EQ(armed, 1);
        const std::string factor = gate->x3 ? "x3" : gate->x4 ? "x4" : "x5";
        seen.insert(factor);
        ASSERT_EQ(label->text, factor);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"x3", "x4", "x5"}));

    // Without GateFalse the flags pile up: never more than three, never x2.
    gate->GateFalse();
    for (int i = 0; i < 50; ++i) gate->RandomGate();
    EXPECT_TRUE(gate->x3 && gate->x4 && gate->x5);
    EXPECT_FALSE(gate->x2);
}

TEST_F(GateTest, RandomPositionPutsTheGateOnAWholeXFromMinusFourToMinusOne) {
    std::set<int> xs;
    for (int i = 0; i < 200; ++i) {
        gate->RandomPosition();
        gc::Vec3 p = gateObject->transform().position();
        ASSERT_FLOAT_EQ(p.y, 6.88f);
        ASSERT_FLOAT_EQ(p.z, 0);
        // The cast drops the fraction, so only whole numbers compare equal: -3.5 would become -3
        // and fail.
        ASSERT_EQ(p.x, static_cast<float>(static_cast<int>(p.x)));
        xs.insert(static_cast<int>(p.x));
    }
    // Equality of the sets asks for both things: no position outside the range, and each of the
    // four reached, both ends included.
    EXPECT_EQ(xs, (std::set<int>{-4, -3, -2, -1}));
}

TEST_F(GateTest, FactorsSwitchOnTheirChildGroupAfterTwoTenthsOfASecond) {
    struct Case {
        bool x5, x4, x3;
        int children;
    };
    for (const char* tag : {"Bullet", "Bullet1"}) {
        // The group is one smaller than the factor because the bullet itself counts: x5 switches
        // on 4 children. In the last two cases two flags are set and the higher factor wins, so x4
        // with x3 gives 3, not 2 or 5.
        for (Case c : {Case{true, false, false, 4}, Case{false, true, false, 3}, Case{false, false, true, 2},
                       Case{false, true, true, 3}, Case{true, false, true, 4}}) {
            SCOPED_TRACE(std::string(tag) + " x5=" + std::to_string(c.x5) + " x4=" + std::to_string(c.x4) +
                         " x3=" + std::to_string(c.x3));
            Arm(c.x5, c.x4, c.x3);
            gc::GameObject* b = Bullet(tag);
            Enter(*gateObject, *b);
            // Nine frames are 0.18 s, still inside the wait; the tenth reaches 0.20 s and the
            // group appears.
            Frames(kFramesToGroup - 1);
            EXPECT_EQ(ActiveChildren(*b), 0);
            Frames(1);
            EXPECT_EQ(ActiveChildren(*b), c.children);
            // The count alone would not tell which children came on; the group has to be the first
            // ones in child order.
            for (int i = 0; i < c.children; ++i) EXPECT_TRUE(ChildActive(*b, i)) << i;
            engine.world().Destroy(b);
        }
    }
}

TEST_F(GateTest, ADisarmedGateAndOtherTagsLeaveTheBulletAloneAndFactorTwoDoublesOnlyFastOnes) {
    Arm(false, false, false, /*x2=*/true);
    gc::GameObject* fast = Bullet("Bullet1");
    Enter(*gateObject, *fast);
    gc::GameObject* slowAtTwo = Bullet("Bullet");
    Enter(*gateObject, *slowAtTwo);

    // The first two bullets are still waiting while the flags change here. The fast one still ends
    // with one child and the slow one with none, so the factor is chosen on entry and not when the
    // wait ends.
    Arm(true, true, true);
    // Must undo all three factors just armed, or the next bullet would get children.
    gate->GateFalse();
    gc::GameObject* slow = Bullet("Bullet");
    Enter(*gateObject, *slow);

    gc::GameObject* other = Bullet("Coin");
    // The gate is armed for this bullet, which leaves its tag as the only reason it gets nothing.
    gate->x4 = true;
    Enter(*gateObject, *other);

    Frames(kFramesToGroup + 2);
    EXPECT_EQ(ActiveChildren(*fast), 1);
    EXPECT_TRUE(ChildActive(*fast, 0));
    EXPECT_EQ(ActiveChildren(*slowAtTwo), 0);
    EXPECT_EQ(ActiveChildren(*slow), 0);
    EXPECT_EQ(ActiveChildren(*other), 0);
    EXPECT_EQ(gate->RunningSequenceCount(), 0);
}

TEST_F(GateTest, ABulletGoneBeforeTheGroupAppearsGetsNothingAndBreaksNothing) {
    Arm(true, false, false);
    gc::GameObject* b = Bullet("Bullet");
    // A Ref turns false once its object is destroyed, so it can be tested after the bullet and its
    // children are gone.
    gc::Ref<gc::GameObject> child = b->transform().GetChild(0)->gameObject();
    Enter(*gateObject, *b);
    // 0.06 s, well inside the 0.2 s wait.
    Frames(3);
    engine.world().Destroy(b);
    Frames(kFramesToGroup);
    EXPECT_FALSE(child);
    // The wait runs on the gate, not on the bullet, so it has to finish by itself although its
    // bullet no longer exists.
    EXPECT_EQ(gate->RunningSequenceCount(), 0);
}

TEST_F(GateTest, ABulletWithFewerChildrenGetsThoseItHas) {
    Arm(true, false, false);
    gc::GameObject* b = Bullet("Bullet");
    // Removed from the highest index down, so index 2 still names the same child whether or not
    // child 3 has already left the list. The frame that follows lets both removals take effect
    // before the count.
    engine.world().Destroy(b->transform().GetChild(3)->gameObject());
    engine.world().Destroy(b->transform().GetChild(2)->gameObject());
    Frames(1);
    ASSERT_EQ(b->transform().childCount(), 2);
    Enter(*gateObject, *b);
    Frames(kFramesToGroup);
    // Factor five would switch on four children; with two present, both come on and the missing
    // ones are passed over.
    EXPECT_EQ(ActiveChildren(*b), 2);
}

TEST_F(GateTest, TheGroupIsLostIfTheGateGoesAwayDuringTheWait) {
    Arm(false, true, false);
    gc::GameObject* b = Bullet("Bullet");
    Enter(*gateObject, *b);
    // The bullet lives on, but the pending group belongs to the gate and ends when the gate is
    // switched off.
    gateObject->SetActive(false);
    Frames(kFramesToGroup + 1);
    EXPECT_EQ(ActiveChildren(*b), 0);
}

TEST_F(GateTest, TheSplitGateRemovesFastBulletsOnceTwoTriplePickUpsAreTaken) {
    gc::GameObject* splitObject = engine.world().CreateObject("SplitGate");
    auto* split = splitObject->AddComponent<GateManager1>();
    struct Case {
        const char* tag;
        int multi;
        bool isSplit;
        bool removed;
    };
    // Removal needs all three conditions: the Bullet1 tag, isSplit, and multi of at least 2. Each
    // case that keeps its bullet fails just one of them; a slow bullet stays even at multi 9.
    for (Case c : {Case{"Bullet1", 1, true, false}, Case{"Bullet1", 2, true, true}, Case{"Bullet1", 5, true, true},
                   Case{"Bullet1", 2, false, false}, Case{"Bullet", 2, true, false}, Case{"Bullet", 9, true, false}}) {
        SCOPED_TRACE(std::string(c.tag) + " multi=" + std::to_string(c.multi) + " isSplit=" + std::to_string(c.isSplit));
        pm->multi = c.multi;
        split->isSplit = c.isSplit;
        // Held as a Ref so that a removed bullet reads as false after the frame.
        gc::Ref<gc::GameObject> b = Bullet(c.tag);
        Enter(*splitObject, *b);
        Frames(1);
        EXPECT_EQ(!b, c.removed);
        if (b) engine.world().Destroy(b.Get());
    }
}

// The shipped bullet templates through a gate of each factor: a factor-two gate can only be
// armed by scene data, and the running game clears it, so this is where it is counted.
TEST(GateOnShippedBullets, EachFactorMakesThatManyBulletsOfOne) {
    gc::Engine engine;
    // Declared after the engine it refers to, so it is destroyed before it.
    gc::AppRuntime runtime{engine};
    std::string err;
    ASSERT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    engine.time().timeScale = 1.2f;
    testing::IdleVehicle(engine);
    GateManager* gate = testing::MultiplierGate(engine);
    gc::GameObject* gateObject = gate->gameObject();
    // Lets the gate's first-frame draw pass. After that each case writes all four flags, so
    // nothing carries over from the case before.
    engine.Frame(kFrame);

    // Active objects with the bullet's tag in its tree: the bullet and its switched-on group.
    auto bullets = [](const gc::GameObject& b) {
        int n = 0;
        // A std::function, because the lambda has to call itself by name to go down the tree.
        std::function<void(const gc::GameObject&)> walk = [&](const gc::GameObject& o) {
            n += o.activeInHierarchy() && o.CompareTag(b.tag()) ? 1 : 0;
            for (gc::Transform* c : o.transform().children()) walk(*c->gameObject());
        };
        walk(b);
        return n;
    };
    // The expected total equals the factor, with one exception: a slow bullet at factor two stays
    // single.
    const struct {
        const char* tmpl;
        bool x5, x4, x3, x2;
        int bullets;
    } cases[] = {{"Bullet1", false, false, false, true, 2}, {"Bullet", false, false, false, true, 1},
                 {"Bullet", false, false, true, false, 3},  {"Bullet1", false, false, true, false, 3},
                 {"Bullet", false, true, false, false, 4},  {"Bullet1", false, true, false, false, 4},
                 {"Bullet", true, false, false, false, 5},  {"Bullet1", true, false, false, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tmpl) + " x5=" + std::to_string(c.x5) + " x4=" + std::to_string(c.x4) +
                     " x3=" + std::to_string(c.x3) + " x2=" + std::to_string(c.x2));
        gate->x5 = c.x5;
        gate->x4 = c.x4;
        gate->x3 = c.x3;
        gate->x2 = c.x2;
        gc::GameObject* tmpl = engine.world().LoadTemplate(c.tmpl);
        ASSERT_NE(tmpl, nullptr);
        gc::GameObject* b = engine.world().Clone(*tmpl, {0, 0, 0});
        // The count after the gate means something only if the clone starts with its whole group
        // switched off.
        ASSERT_EQ(bullets(*b), 1);
        // Looked up as the general Collider, so the test does not depend on which shape the
        // template uses.
        engine.DeliverTriggerEntry(*gateObject, *b->GetComponent<gc::Collider>());
        for (int i = 0; i < kFramesToGroup; ++i) engine.Frame(kFrame);
        EXPECT_EQ(bullets(*b), c.bullets);
        engine.world().Destroy(b);
        engine.Frame(kFrame);
    }
    runtime.Stop();
}

}  // namespace
}  // namespace game
