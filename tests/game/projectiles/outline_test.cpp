// A bullet striking a boss's outline: the cube it knocks off, the spark, the boss's pulse and
// the bullet's end; then the outline boxes of the real boss templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BulletFixture.h"
#include "app/AppRuntime.h"
#include "game/enemies/Meteor.h"
#include "game/state/vocabulary.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenSystem.h"

namespace game::testing {
namespace {

// Checks what a bullet does when it enters a boss's outline, first in a small built scene and then
// on the loaded boss templates. OutlineTest makes a boss with cubes, a disabled Meteor holding the
// settings and one outline edge, delivers the entry by hand and then counts cubes, sparks, scale
// and frames. OutlineEarlyEnd takes one piece of that scene away per case. BossOutlines flies
// bullets at each boss through the running physics. Both fixtures set PlayerManager::instance
// themselves and keep the manager disabled, so a frame does not replace the lists a test has
// filled.
constexpr float kIlk = 1.0f, kSon = 1.05f;

class OutlineTest : public BulletTest {
protected:
    // The boss's pulse is a tween, so it advances only with a tween system on the engine. The base
    // fixture's engine is already built when this member is.
    gc::TweenSystem tweens{engine};
    gc::GameObject* boss = nullptr;
    gc::GameObject* spark = engine.world().CreateTemplate("Spark");
    Meteor* meteor = nullptr;
    gc::Collider* outline = nullptr;

    OutlineTest() {
        pm->SetEnabled(false);  // the test sets the boss lists itself
        PlayerManager::instance = pm;
        boss = engine.world().CreateObject("Boss");
        boss->SetTag("Boss");
        pm->Boss = {boss};
        // The cubes become children of the boss, so the boss must exist first. Destroying it takes
        // them along, which the BossDestroyed case counts as 0 left.
        Pixels(5);
        // An index into pixelSize: with five cubes, 0 to 4 are valid and 2 picks the third.
        pm->randomPumpkin = 2;

        gc::GameObject* rock = engine.world().CreateObject("Meteor", &boss->transform());
        meteor = rock->AddComponent<Meteor>();
        meteor->SetEnabled(false);  // no body here: only its settings are read
        meteor->hit = spark;
        meteor->ilk = kIlk;
        meteor->son = kSon;

        gc::GameObject* edge = engine.world().CreateObject("Edge");  // outside the boss: it outlives it here
        edge->SetTag("OutLine");
        edge->transform().SetPosition({1.5f, 9.5f, 0});
        outline = edge->AddComponent<gc::BoxCollider>();
        outline->isTrigger = true;
        // Drops anything logged while the scene was built, so a test can expect an empty log.
        gc::Log::Clear();
    }
    void Pixels(int n) {
        // Empties the list only: cubes from an earlier call stay under the boss but are no longer
        // counted.
        pm->pixelSize.clear();
        for (int k = 0; k < n; ++k)
            pm->pixelSize.emplace_back(engine.world().CreateObject("pixel" + std::to_string(k), &boss->transform()));
    }
    int PixelsLeft() const {
        int n = 0;
        // A destroyed cube's reference reads as empty, so the count falls even if its entry stays
        // in the list.
        for (const auto& p : pm->pixelSize) n += p ? 1 : 0;
        return n;
    }
    int Sparks() {
        int n = 0;
        // An object marked as destroyed can still be among the roots, so it is left out here.
        for (gc::GameObject* o : engine.world().Roots()) n += !o->isDestroyed() && o->name() == "Spark(Clone)";
        return n;
    }
    BulletController* Shot() {
        BulletController* b = Fire({0, 0, 0}, {0, 1, 0});
        Frames(1);  // its first frame: the 2.5-s lifetime starts
        return b;
    }
    // Delivers the entry straight to the bullet, so its flight need not reach the edge at (1.5,
    // 9.5).
    void Strike(BulletController& b) { engine.DeliverTriggerEntry(*b.gameObject(), *outline); }
    // Frames until the bullet is gone, at most `limit`.
    int FramesToEnd(BulletController* b, int limit = 200) {
        // A counted-on raw pointer would dangle once the bullet is gone; the reference turns empty
        // instead and ends the loop.
        gc::Ref<gc::GameObject> o = b->gameObject();
        for (int k = 1; k <= limit; ++k) {
            Frames(1);
            if (!o) return k;
        }
        // No case expects -1, so a bullet that outlives the limit fails the comparison.
        return -1;
    }
};

TEST_F(OutlineTest, TheBulletEndsAtTheFirstOfItsLifetimeAndNineteenTenthsAfterTheHit) {
    const struct {
        int framesBeforeHit;  // after the first frame
        int framesToEnd;      // after the hit
    } cases[] = {
        {15, 95},  // hit at 0.3 s: gone at 2.2 s
        {50, 75},  // hit at 1.0 s: gone at 2.5 s, its lifetime
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesBeforeHit);
        BulletController* b = Shot();
        Frames(c.framesBeforeHit);
        Strike(*b);
        // A hit at 0.3 s plus 1.9 s gives 2.2 s, before the lifetime of 2.5 s, so 95 frames
        // remain. A hit at 1.0 s would give 2.9 s, so the lifetime wins after 1.5 s, 75 frames.
        EXPECT_EQ(FramesToEnd(b), c.framesToEnd);
    }
}

TEST_F(OutlineTest, AHitKnocksOffTheChosenCubeSparksAtTheOutlineAndPulsesTheBoss) {
    for (int size : {5, 25}) {  // more than 20 cubes changes nothing
        SCOPED_TRACE(size);
        Pixels(size);
        // Held before the hit, so the test can tell that this very cube went and not just any one.
        gc::Ref<gc::GameObject> chosen = pm->pixelSize[2];
        Strike(*Shot());
        Frames(1);
        EXPECT_FALSE(chosen);
        EXPECT_EQ(PixelsLeft(), size - 1) << "one cube per entry";
        ASSERT_EQ(Sparks(), 1);
        for (gc::GameObject* o : engine.world().Roots())
            if (o->name() == "Spark(Clone)") {
                EXPECT_EQ(o->transform().position(), (gc::Vec3{1.5f, 9.5f, 0}));
                EXPECT_EQ(o->transform().rotation(), gc::Quat::Identity());
            }
        // With the frame above this makes 101 frames, 2.02 s, just past the spark's end. The next
        // size needs a clean start, or its count of one spark would be off.
        Frames(100);  // the spark lasts 2 s
        EXPECT_EQ(Sparks(), 0);
    }
}

TEST_F(OutlineTest, ThePulseGoesUpToSonAndBackToIlkInTwoTenthsEach) {
    Strike(*Shot());
    float peak = 0;
    // Ten frames are 0.2 s, the whole way up. The largest scale is kept from each frame, because
    // an overshoot that settled by the tenth would otherwise go unseen.
    for (int k = 0; k < 10; ++k) {
        Frames(1);
        peak = std::max(peak, boss->transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(boss->transform().localScale().x, kSon);
    EXPECT_FLOAT_EQ(peak, kSon) << "never beyond";
    Frames(10);
    EXPECT_EQ(boss->transform().localScale(), (gc::Vec3{kIlk, kIlk, kIlk}));
    // Another 0.2 s, in which a pulse that repeated would leave kIlk again.
    Frames(10);
    EXPECT_EQ(boss->transform().localScale(), (gc::Vec3{kIlk, kIlk, kIlk})) << "and stays";
}

TEST_F(OutlineTest, AnInactiveBossStillSparksAndPulsesButLosesNoCube) {
    boss->SetActive(false);
    Strike(*Shot());
    Frames(10);
    // Cubes under an inactive boss stay, while the spark and the pulse do not depend on the boss
    // being active.
    EXPECT_EQ(PixelsLeft(), 5);
    EXPECT_EQ(Sparks(), 1);
    EXPECT_FLOAT_EQ(boss->transform().localScale().x, kSon);
}

TEST_F(OutlineTest, ACubeAlreadyGoneIsSkippedQuietly) {
    engine.world().Destroy(pm->pixelSize[2].Get());
    Frames(1);
    Strike(*Shot());
    Frames(10);
    // Four is the count from before the hit, since the cube at index 2 went by the test's own
    // hand.
    EXPECT_EQ(PixelsLeft(), 4) << "no other cube falls instead";
    EXPECT_EQ(Sparks(), 1);
    EXPECT_FLOAT_EQ(boss->transform().localScale().x, kSon);
    EXPECT_TRUE(gc::Log::Lines().empty());
}

// Each way the branch ends early; the bullet's 1.9-s end is always scheduled first.
class OutlineEarlyEnd;
// One way to cut the hit short. arrange runs before the shot; pixelsLeft is 5 when the branch ends
// before the cube, 4 when it ends after it, and 0 when the cubes went with the boss.
struct EarlyEnd {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the fixture comes in as the
    // argument.
    void (*arrange)(OutlineEarlyEnd&);
    int pixelsLeft;
};

// Makes the inherited members public, because the lambdas in the case list are not members and
// could not reach protected ones.
class OutlineEarlyEnd : public OutlineTest, public ::testing::WithParamInterface<EarlyEnd> {
public:
    using OutlineTest::boss;
    using OutlineTest::engine;
    using OutlineTest::meteor;
    using OutlineTest::pm;
};

TEST_P(OutlineEarlyEnd, NoSparkNoPulseAndTheBulletStillEnds) {
    gc::Ref<gc::GameObject> root = boss;  // taken first: the case may destroy the boss
    GetParam().arrange(*this);
    // Lets objects destroyed by the case disappear before the bullet is fired.
    Frames(1);
    BulletController* b = Shot();
    Strike(*b);
    EXPECT_EQ(FramesToEnd(b), 95);
    EXPECT_EQ(PixelsLeft(), GetParam().pixelsLeft);
    EXPECT_EQ(Sparks(), 0);
    // Empty in the BossDestroyed case, where there is no scale left to read.
    if (root) {
        EXPECT_EQ(root->transform().localScale().x, 1) << "no pulse";
    }
}

// The two Meteor cases expect 4: the cube is knocked off before the missing Meteor stops the spark
// and the pulse. The last lambda turns each name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineEarlyEnd,
    ::testing::Values(EarlyEnd{"EmptyBossList", [](OutlineEarlyEnd& t) { t.pm->Boss.clear(); }, 5},
                      EarlyEnd{"BossDestroyed", [](OutlineEarlyEnd& t) { t.engine.world().Destroy(t.boss); }, 0},
                      EarlyEnd{"NoCubeAtTheIndex", [](OutlineEarlyEnd& t) { t.pm->randomPumpkin = 5; }, 5},
                      EarlyEnd{"NegativeIndex", [](OutlineEarlyEnd& t) { t.pm->randomPumpkin = -1; }, 5},
                      EarlyEnd{"MeteorNeverSet", [](OutlineEarlyEnd&) { Meteor::instance = nullptr; }, 4},
                      EarlyEnd{"MeteorDestroyed",
                               [](OutlineEarlyEnd& t) { t.engine.world().Destroy(t.meteor->gameObject()); }, 4}),
    [](const ::testing::TestParamInfo<EarlyEnd>& i) { return std::string(i.param.what); });

// The five boss templates as the game loads and places them: bullets fired straight up at
// every x across the lane. Under the boss each knocks off a cube and sparks (two only for the
// rare bullet that grazes the edges of two outline strips); beside it, none.
class BossOutlines : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    PlayerManager* pm = nullptr;

    BossOutlines() {
        std::string err;
        // EXPECT, because a fatal ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
        engine.time().timeScale = 1.2f;
        pm = engine.world().CreateObject("Vehicle")->AddComponent<PlayerManager>();
        pm->SetEnabled(false);
        PlayerManager::instance = pm;
    }
    int Count(const std::string& name) {
        int n = 0;
        for (gc::GameObject* o : engine.world().Roots()) n += !o->isDestroyed() && o->name() == name;
        return n;
    }
    void DestroyAll(const std::string& name) {
        for (gc::GameObject* o : engine.world().Roots())
            if (o->name() == name) engine.world().Destroy(o);
    }
};

TEST_F(BossOutlines, ABulletFromBelowKnocksOffOneCubeAndOneBesideNone) {
    gc::GameObject* shotTemplate = engine.world().LoadTemplate("Bullet");
    ASSERT_NE(shotTemplate, nullptr);
    for (const char* name : {"BossGhost", "BossSkull", "BossCrab", "BossRobot", "BossDragon"}) {
        SCOPED_TRACE(name);
        gc::GameObject* tmpl = engine.world().LoadTemplate(name);
        ASSERT_NE(tmpl, nullptr);
        // Where and how the spawner places a boss.
        gc::GameObject* boss = engine.world().Clone(*tmpl, {-2.5f, 13, 0}, gc::Quat::Euler(90, 180, 0));
        pm->Boss = {boss};
        ASSERT_NE(Meteor::instance.Get(), nullptr);
        engine.Frame(kFrame);
        // left and right collect the outermost cube centres and half widens them to the cubes'
        // edges. half comes from the last cube visited, so the cubes of a boss need one width.
        float left = 1e9f, right = -1e9f, half = 0;
        for (gc::GameObject* p : engine.world().FindWithTag(tag::kPixel)) {
            left = std::min(left, p->transform().position().x);
            right = std::max(right, p->transform().position().x);
            half = p->transform().lossyScale().x / 2;
        }
        int under = 0, beside = 0, twice = 0;
        for (float x = -6; x <= 6; x += 0.07f) {
            const bool isUnder = x > left - half && x < right + half;
            // Bullets within 0.2 outside an edge are skipped, as they have a width of their own
            // and may touch the outline or miss it. With the left edge at -4, a bullet at -4.1 is
            // skipped and one at -4.3 must miss.
            const bool isBeside = x < left - half - 0.2f || x > right + half + 0.2f;
            if (!isUnder && !isBeside) continue;
            SCOPED_TRACE(x);
            // Counted afresh for each bullet, because earlier ones have already taken cubes from
            // the same boss.
            const int before = static_cast<int>(engine.world().FindWithTag(tag::kPixel).size());
            const std::string spark = std::string(name) + "Hit(Clone)";
            DestroyAll(spark);  // the last bullet's
            engine.Frame(kFrame);
            auto* shot = engine.world().Clone(*shotTemplate, {x, 3, 0})->GetComponent<BulletController>();
            shot->Fire({0, 1, 0});
            gc::Ref<gc::GameObject> flying = shot->gameObject();
            // Ends when the bullet is gone, has passed above y 21 or has flown 60 frames, so a
            // miss cannot hold up the loop.
            for (int k = 0; k < 60 && flying && flying->transform().position().y < 21; ++k) {
                // As the vehicle does every frame on a boss level.
                const auto& pixels = engine.world().FindWithTag(tag::kPixel);
                pm->pixelSize.assign(pixels.begin(), pixels.end());
                // Index 0 stays valid as long as one cube is left, however many have fallen.
                pm->randomPumpkin = 0;
                engine.Frame(kFrame);
            }
            if (flying) engine.world().Destroy(flying.Get());
            // Gives pending destruction a frame, so the cubes are counted after it.
            engine.Frame(kFrame);
            const int lost = before - static_cast<int>(engine.world().FindWithTag(tag::kPixel).size());
            const int sparks = Count(spark);
            if (isUnder) {
                ++under;
                EXPECT_GE(lost, 1);
                EXPECT_LE(lost, 2);
                // Sparks may outnumber cubes but not the other way round.
                EXPECT_GE(sparks, lost);
                EXPECT_LE(sparks, 2);
                twice += lost == 2;
            } else {
                ++beside;
                EXPECT_EQ(lost, 0);
                EXPECT_EQ(sparks, 0);
            }
        }
        // Guards against an empty result: if the cubes were not found or the ranges were wrong,
        // the checks inside the loop might hardly run.
        EXPECT_GT(under, 40);
        EXPECT_GT(beside, 10);
        // At most one bullet in twenty: with 60 under the boss, three may take two cubes.
        EXPECT_LE(twice * 20, under) << "a graze of two strips is the exception";
        engine.world().Destroy(boss);
        // Clears this boss and its cubes before the next one is measured, as the tag search covers
        // the whole world.
        engine.Frame(kFrame);
    }
}

}  // namespace
}  // namespace game::testing
