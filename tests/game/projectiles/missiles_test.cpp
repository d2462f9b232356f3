// The missile launcher's pool and launch rhythm, and the explosive-ammo holder, in a small
// scene: the vehicle's state, a launcher and a missile template. Frames are 0.02 s of game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppRuntime.h"
#include "game/player/PlayerManager.h"
#include "game/projectiles/Missiles.h"
#include "game/projectiles/PerAmmo.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "support/Lane.h"

namespace game {
namespace {

// Steps a missile launcher through game time and checks when missiles leave its queue, how they
// come back and what it ignores. Tests build a launcher with Launcher, advance it with Frames,
// read what is out with InFlight and hand a missile back with Enter, which delivers the trigger
// entry directly, since the fixture creates no physics world. The PerAmmo test uses an engine of
// its own. The last test starts the whole runtime and lets real collisions return the missiles of
// the loaded launcher template.
constexpr float kFrame = 1.0f / 60;  // 0.02 s of game time at time scale 1.2
constexpr float kDelay = 0.25f;      // off the frame grid: an attempt every 13 frames
// 12 frames make 0.24 s, just short of the delay, and the 13th makes 0.26 s, so rounding in the
// summed time cannot shift an attempt to a neighbouring frame.
constexpr int kFramesPerAttempt = 13;
constexpr float kSpeed = 4;

class MissilesTest : public ::testing::Test {
protected:
    gc::Engine engine;
    PlayerManager* pm = nullptr;
    gc::GameObject* missileTemplate = nullptr;
    gc::GameObject* launcherObject = nullptr;

    MissilesTest() {
        engine.time().timeScale = 1.2f;
        // Only isStart is read, so the vehicle's script runs no frames.
        pm = testing::IdleVehicle(engine);
        // Launches depend on this flag; NothingIsLaunchedWithoutAPoolOrARunningLevel clears it for
        // one of its cases.
        pm->isStart = true;

        missileTemplate = engine.world().CreateTemplate("Missile");
        // Clones carry the tag, which is how InFlight finds them.
        missileTemplate->SetTag("missile");
        missileTemplate->AddComponent<gc::RigidBody>()->useGravity = false;
        // Enter passes this box to the launcher, so a missile without one could not be handed
        // back.
        missileTemplate->AddComponent<gc::BoxCollider>();
    }
    // Sets the fields before any frame has run, because the pool is cloned on the first frame and
    // needs the template and the count by then. It also points launcherObject at the new launcher,
    // so a later Enter goes to the latest one built.
    Missiles* Launcher(int count, gc::Vec3 at = {1, -4, 0}) {
        launcherObject = engine.world().CreateObject("Launcher");
        launcherObject->transform().SetPosition(at);
        auto* m = launcherObject->AddComponent<Missiles>();
        m->missileTemplate = missileTemplate;
        m->missilesCount = count;
        m->delay = kDelay;
        m->speed = kSpeed;
        return m;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    // The missiles that are out, in creation order.
    std::vector<gc::GameObject*> InFlight() {
        // Idle missiles are inactive and the tag search leaves them out, so a full pool of 3 still
        // gives an empty list.
        std::vector<gc::GameObject*> out;
        for (gc::GameObject* o : engine.world().FindWithTag("missile")) out.push_back(o);
        return out;
    }

    // Needs no overlap: the entry reaches the launcher wherever the missile is. The missile must
    // carry a BoxCollider, as the pointer is dereferenced unchecked.
    void Enter(gc::GameObject& missile) {
        engine.DeliverTriggerEntry(*launcherObject, *missile.GetComponent<gc::BoxCollider>());
    }
};

TEST_F(MissilesTest, ThePoolIsClonedIdleAtTheLauncherOnTheFirstFrame) {
    Missiles* m = Launcher(3);
    // The instance is already set when the component is added, before the first frame.
    EXPECT_EQ(Missiles::instance.Get(), m);
    engine.Frame(kFrame);
    ASSERT_EQ(m->missilesQueue.size(), 3u);
    for (const auto& missile : m->missilesQueue) {
        EXPECT_FALSE(missile->activeSelf());
        EXPECT_EQ(missile->name(), "Missile(Clone)");
        EXPECT_EQ(missile->transform().position(), (gc::Vec3{1, -4, 0}));
    }
    EXPECT_EQ(m->g, m->missilesQueue.back());
    EXPECT_TRUE(InFlight().empty());
}

TEST_F(MissilesTest, LaunchesOneMissileEveryDelayUntilThePoolIsEmpty) {
    Missiles* m = Launcher(3);
    std::vector<int> launchFrames;
    size_t seen = 0;
    // 78 frames hold six attempts: three launch a missile and the last three find the queue empty,
    // so a pool that refilled itself would show up as extra launch frames.
    for (int frame = 1; frame <= 6 * kFramesPerAttempt; ++frame) {
        engine.Frame(kFrame);
        if (InFlight().size() != seen) {
            seen = InFlight().size();
            launchFrames.push_back(frame);
        }
    }
    EXPECT_EQ(launchFrames, (std::vector<int>{13, 26, 39}));
    ASSERT_EQ(InFlight().size(), 3u);
    EXPECT_TRUE(m->missilesQueue.empty());
    EXPECT_FALSE(m->g) << "an attempt on an empty pool leaves no missile";
    for (gc::GameObject* missile : InFlight())
        EXPECT_EQ(missile->GetComponent<gc::RigidBody>()->velocity(), (gc::Vec3{0, kSpeed, 0}));
}

TEST_F(MissilesTest, NothingIsLaunchedWithoutAPoolOrARunningLevel) {
    struct Case {
        const char* name;
        int count;
        bool running;
    };
    for (const Case& c : {Case{"empty pool", 0, true}, Case{"level not running", 2, false}}) {
        SCOPED_TRACE(c.name);
        pm->isStart = c.running;
        Missiles* m = Launcher(c.count);
        // Stops one frame before the attempt, with about 0.24 s counted, so the check for more
        // than 0.2 shows that time builds up even when nothing can be launched.
        Frames(kFramesPerAttempt - 1);
        float before = m->t;
        Frames(1);
        EXPECT_GT(before, 0.2f);
        EXPECT_FLOAT_EQ(m->t, 0) << "a failed attempt still restarts the interval";
        Frames(5 * kFramesPerAttempt);
        EXPECT_TRUE(InFlight().empty());
        EXPECT_EQ(m->missilesQueue.size(), static_cast<size_t>(c.count));
        engine.world().Destroy(launcherObject);
        // Lets the destroyed launcher go before the next case adds its own.
        Frames(1);
    }
}

TEST_F(MissilesTest, AReturningMissileIsSwitchedOffAndQueuedLast) {
    Missiles* m = Launcher(2);
    Frames(kFramesPerAttempt);
    ASSERT_EQ(InFlight().size(), 1u);
    gc::GameObject* first = InFlight()[0];

    // The first missile joins the queue behind the one still waiting, so the second attempt must
    // send out the other.
    Enter(*first);
    EXPECT_FALSE(first->activeSelf());
    ASSERT_EQ(m->missilesQueue.size(), 2u);
    EXPECT_EQ(m->missilesQueue.back(), first);

    // The other missile goes out next, then the returned one, placed back at the launcher.
    Frames(kFramesPerAttempt);
    ASSERT_EQ(InFlight().size(), 1u);
    EXPECT_NE(InFlight()[0], first);
    // Moved away while idle, so the position check after the next launch proves that launching
    // puts it back at the launcher.
    first->transform().SetPosition({3, 9, 0});
    Frames(kFramesPerAttempt);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().position(), (gc::Vec3{1, -4, 0}));
    EXPECT_EQ(m->g, first);
}

TEST_F(MissilesTest, OnlyItsOwnMissilesInFlightAreTakenBack) {
    Missiles* m = Launcher(1);
    Frames(kFramesPerAttempt);
    ASSERT_EQ(InFlight().size(), 1u);
    gc::GameObject* ours = InFlight()[0];

    // It has the same tag and collider as the launcher's own missile, so only knowing its own
    // missiles lets the launcher refuse it.
    gc::GameObject* stranger = engine.world().Clone(*missileTemplate, gc::Vec3{});
    Enter(*stranger);
    EXPECT_TRUE(stranger->activeSelf()) << "another launcher's missile stays with its own pool";
    EXPECT_TRUE(m->missilesQueue.empty());

    Enter(*ours);
    // The entry has already queued the missile; queueing it again would make the size 2 and let
    // one missile be launched twice.
    m->DestroyMissile(ours);  // twice in one step
    EXPECT_EQ(m->missilesQueue.size(), 1u);
}

TEST_F(MissilesTest, AnIdleMissileDestroyedElsewhereIsSkipped) {
    Missiles* m = Launcher(2);
    engine.Frame(kFrame);
    // The queue still holds an entry for the destroyed missile when the attempts begin.
    engine.world().Destroy(m->missilesQueue.front().Get());
    // Three attempts for two entries: enough for the live missile to leave whether or not the dead
    // entry uses one up.
    Frames(kFramesPerAttempt * 3);
    EXPECT_EQ(InFlight().size(), 1u);
    EXPECT_TRUE(m->missilesQueue.empty());
}

TEST(PerAmmoTest, HoldsItsParametersAndIgnoresPixels) {
    gc::Engine engine;
    gc::GameObject* holder = engine.world().CreateObject("Ammo");
    auto* ammo = holder->AddComponent<PerAmmo>();
    EXPECT_EQ(PerAmmo::instance.Get(), ammo);

    gc::GameObject* pixel = engine.world().CreateObject("Cell");
    pixel->SetTag("pixel");
    auto* cell = pixel->AddComponent<gc::BoxCollider>();
    engine.Frame(kFrame);
    engine.DeliverTriggerEntry(*holder, *cell);
    // Runs once more after the entry, so an effect that waits for the next frame would be seen
    // too.
    engine.Frame(kFrame);

    EXPECT_TRUE(pixel->activeSelf());
    EXPECT_EQ(pixel->transform().position(), gc::Vec3{});
    EXPECT_FLOAT_EQ(ammo->radius, 0);
    EXPECT_FLOAT_EQ(ammo->radiusLast, 0);
    EXPECT_FLOAT_EQ(ammo->power, 10);
    EXPECT_FLOAT_EQ(ammo->lift, 30);
    EXPECT_FLOAT_EQ(ammo->speed, 10);
    EXPECT_FALSE(ammo->explode);
}

// The launcher as a scene would place it, on the real physics: missiles fly up the lane into
// the launcher's trigger and go back into the line.
TEST(MissileTemplates, TheLauncherTakesItsMissilesBackAtTheFarEnd) {
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    std::string err;
    ASSERT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    engine.time().timeScale = 1.2f;
    PlayerManager* pm = testing::IdleVehicle(engine);
    pm->isStart = true;

    gc::GameObject* tmpl = engine.world().LoadTemplate("MissileLauncher");
    ASSERT_NE(tmpl, nullptr);
    Missiles* m = engine.world().Clone(*tmpl, gc::Vec3{0, -6, 0})->GetComponent<Missiles>();
    ASSERT_NE(m, nullptr);

    int returned = 0;
    size_t idle = 0;
    // 720 frames of 0.02 s are 14.4 s of game time.
    for (int i = 0; i < 60 * 12; ++i) {
        engine.Frame(kFrame);
        // The first frame's jump from 0 to 3 counts as one, so more than 3 means at least three
        // real returns. A launch and a return in the same frame cancel out and are not counted,
        // which can only make the count too low.
        if (m->missilesQueue.size() > idle) ++returned;
        idle = m->missilesQueue.size();
        for (gc::GameObject* o : engine.world().FindWithTag("missile")) EXPECT_LT(o->transform().position().y, 17.5f);
    }
    EXPECT_GT(returned, 3) << "every missile made at least one round trip";
    // Queued and flying missiles together must still be the pool's three, so none was lost or
    // queued twice.
    EXPECT_EQ(m->missilesQueue.size() + engine.world().FindWithTag("missile").size(), 3u);
    runtime.Stop();
}

}  // namespace
}  // namespace game
