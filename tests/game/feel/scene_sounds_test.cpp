// Which sound each action makes is scene data: the object the action clones or switches on
// carries it. Checked on the shipped templates and resources, each made as its action makes it.
#include <gtest/gtest.h>

#include <string>

#include "app/AppRuntime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"

namespace game {
namespace {

// The whole app runtime is started here, so the templates and resources under test are loaded as
// the app loads them.
class SceneSounds : public ::testing::Test {
protected:
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    // A constructor can't use the ASSERT macros, so a failed start is reported here but does not
    // stop the test body.
    SceneSounds() {
        std::string err;
        EXPECT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    }
    // This body runs before the members are destroyed, so the runtime stops while its engine still
    // exists.
    ~SceneSounds() override { runtime.Stop(); }
    // A sound that has not played yet has no entry and counts as 0.
    int Plays(const std::string& sound) {
        const auto& plays = engine.Service<gc::AudioSystem>()->plays();
        auto it = plays.find(sound);
        return it == plays.end() ? 0 : it->second.count;
    }
};

TEST_F(SceneSounds, EachActionsObjectCarriesItsSoundAndBuzz) {
    struct Row {
        const char* action;
        const char* kind;  // "template" or "resource"
        const char* name;
        const char* sound;
        bool buzz;
    };
    const Row rows[] = {
        {"a coin picked up", "template", "coinUI", "coin", true},
        {"a power pick-up", "template", "powerUpUI", "powerup", true},
        {"a freeze pick-up", "template", "TimeFreezerUI", "freeze", true},
        {"a triple-shot pick-up", "template", "doubleShootUI", "triple", true},
        {"a split-shot pick-up", "template", "SplitUI", "split", true},
        {"a bullet hitting a block", "resource", "Hit1", "hit", false},
        {"a block destroyed", "resource", "Cons", "thud", true},
        {"a shot", "resource", "Explosion", "shot", false},
        {"a hit on a boss", "template", "BossGhostHit", "hit", false},
        {"the boss's fall", "resource", "exp", "boom", false},
        {"the boss's fall, its own cubes", "template", "BossDragonDie", "boom", false},
    };
    for (const Row& r : rows) {
        const std::string kind = r.kind;
        gc::ObjectWorld& world = engine.world();
        const gc::GameObject* t = kind == "template" ? world.LoadTemplate(r.name) : world.LoadResource(r.name);
        ASSERT_NE(t, nullptr) << r.name;
        // Both counts are read anew for each row, because rows share sounds: "hit" and "boom" each
        // appear twice, and only the change made by this clone matters.
        const int before = Plays(r.sound), felt = gc::Haptics::count();
        // No frame runs between the clone and the checks, so the sound and the buzz have to start
        // as the object is made.
        engine.world().Clone(*t, gc::Vec3{}, gc::Quat::Identity());
        EXPECT_EQ(Plays(r.sound), before + 1) << r.action << ": " << r.name << " sounds " << r.sound;
        EXPECT_EQ(gc::Haptics::count(), felt + (r.buzz ? 1 : 0)) << r.action;
    }
}

TEST_F(SceneSounds, AGateSoundsOneNoteOfItsChordForEachBulletItSwitchesOn) {
    // A gate of factor f switches on f - 1 of the bullet's group: x2 one note, x5 four.
    for (const char* bullet : {"Bullet", "Bullet1"}) {
        gc::ObjectWorld& world = engine.world();
        gc::GameObject* b = world.Clone(*world.LoadTemplate(bullet), gc::Vec3{}, gc::Quat::Identity());
        // Read after the clone, so that only the notes of the four children are counted. The
        // second bullet starts from the first one's total.
        const int before = Plays("gate");
        for (int i = 0; i < 4; ++i) b->transform().GetChild(i)->gameObject()->SetActive(true);
        EXPECT_EQ(Plays("gate"), before + 4) << bullet;
    }
}

}  // namespace
}  // namespace game
