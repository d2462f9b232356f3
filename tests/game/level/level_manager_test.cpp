/*
 * Runs an engine frame by frame and checks what the level manager leaves behind: stored keys,
 * cloned objects, log lines and fields of an inactive player manager. The fixture builds small
 * template blocks in code, and the tests create the level manager themselves, because its first
 * frame seeds and reads the stored keys. A test then starts a level or holds fire, lets game time
 * pass and looks at the clones in the scene. The health of split pieces is written to the
 * templates, so the fixture keeps pointers to them, and those values last until something
 * overwrites them. The boss template test stands apart and loads the asset files through the app
 * runtime.
 */
#include "app/AppRuntime.h"
// The level manager: seeding and backgrounds, the level-1 block, the level build of later
// levels (pixel objects, bosses, the win target, the start event), and the five boss files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/enemies/EnemyManager.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "game/state/vocabulary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/store/Progression.h"
#include "platform/store/RecordingSink.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "support/Lane.h"

namespace game {
namespace {

using gc::StoredSettings;

constexpr float kFrame = 1.0f / 60;  // 0.02 s of game time at the game's pace
// Placed objects are checked as offsets from this point. Its x of -2.5 is what makes the row
// offsets used further down come out centred on x = 0.
const gc::Vec3 kOrigin{-2.5f, 10, 0};
// The level manager tells the kinds apart by clone name, so these names have to match byte for
// byte.
const std::string kFourWay = "DordeBolunen";
const std::string kTwoWay = "Ik\xEF\xBF\xBDyeBolunen";  // U+FFFD third, as the clone name expects
const std::string kNoSplit = "Bolunemeyen";
// The end of the log line written for a placed block; the test puts a digit and a space in front.
// A hex escape takes in every hex digit that follows, so a letter from A to F could not stand
// directly after it.
const std::string kDenk = "e DENK GELD\xEF\xBF\xBDN";

// Fire stays held for as long as the flag is set, so a test makes a press by setting it, running
// frames and clearing it.
struct ScriptedInput : gc::InputFeed {
    bool fire = false;
    void Sample(long long, gc::RawInput& raw) override { raw.fire1 = fire; }
};

// Reads the stored level keys the tests care about.
struct Keys {
    int levelCount, levelPower, boss, background;
    bool operator==(const Keys&) const = default;
};
Keys StoredKeys() {
    return {StoredSettings::GetInt(key::kLevelCount), StoredSettings::GetInt(key::kLevelPower),
            StoredSettings::GetInt(key::kBoss), StoredSettings::GetInt(key::kBackGround)};
}

// Counts over the whole log since it was last cleared, so a test that expects an exact number
// clears it first.
int CountLogLines(const std::function<bool(const std::string&)>& match) {
    const auto& lines = gc::Log::Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), match));
}
// Failure is recognised by text: a log line that contains "LevelManager." counts as one. Lines
// logged before the last clear are not seen.
bool LevelManagerFailed() {
    return CountLogLines([](const std::string& l) { return l.find("LevelManager.") != std::string::npos; }) > 0;
}

class LevelManagerTest : public ::testing::Test {
protected:
    // The input feed and the sink come before the engine, which is given pointers to both, so they
    // are destroyed after it.
    ScriptedInput input;
    gc::RecordingSink sink;
    gc::Engine engine;
    PlayerManager* pm = nullptr;
    gc::GameObject* origin = nullptr;
    LevelManager* lm = nullptr;
    std::vector<gc::GameObject*> backgrounds;

    // The split chain of the pixel-object templates, so the tests can read what was written.
    EnemyManager* fourWay = nullptr;
    SpawnRight* fourRight = nullptr;
    SpawnLeft* fourLeft = nullptr;
    SpawnRight* fourRightRight = nullptr;
    SpawnLeft* fourRightLeft = nullptr;
    SpawnRight* fourLeftRight = nullptr;
    SpawnLeft* fourLeftLeft = nullptr;
    EnemyManager* twoWay = nullptr;
    SpawnRight* twoRight = nullptr;
    SpawnLeft* twoLeft = nullptr;
    SpawnLeft* noSplit = nullptr;
    std::vector<gc::GameObject*> bosses;

    // The level manager is left out here so that a test can store its keys first. The log is
    // shared by the whole process, hence the clear.
    LevelManagerTest() {
        engine.time().timeScale = 1.2f;
        engine.SetInputFeed(&input);
        engine.SetService<gc::ProgressionSink>(&sink);
        gc::Log::SetEcho(false);
        gc::Log::Clear();
        BuildTemplates();
        // The vehicle stays inactive so only its fields take part.
        pm = testing::IdleVehicle(engine);
        // One test reloads the scene, and pm has to stay valid and keep its fields through that.
        engine.world().KeepAcrossLoads(pm->gameObject());
    }
    // The level manager's object, at the spawn origin, with three backgrounds.
    void CreateLevelManager(int backgroundCount = 3) {
        // A reload calls this again, so the pointers to the previous scene's backgrounds are
        // dropped. The templates are not rebuilt.
        backgrounds.clear();
        for (int i = 0; i < backgroundCount; ++i)
            backgrounds.push_back(engine.world().CreateObject("Background" + std::to_string(i)));
        origin = engine.world().CreateObject("LevelManager");
        origin->transform().SetPosition(kOrigin);
        lm = origin->AddComponent<LevelManager>();
        // The order counts: the index in this list is the digit the level build logs before
        // "randomobj", so 1 is the two-way block and 2 the one that does not split.
        lm->pixelObject = {fourWay->gameObject(), twoWay->gameObject(), noSplit->gameObject()};
        for (auto* b : bosses) lm->bossObject.emplace_back(b);
        for (auto* b : backgrounds) lm->backgroundObject.emplace_back(b);
    }

    gc::TextLabel3D* Label(gc::GameObject& block, const char* name) {
        auto* o = engine.world().CreateTemplate(name);
        o->transform().SetParent(&block.transform(), false);
        return o->AddComponent<gc::TextLabel3D>();
    }
    // Template health 50 keeps every placed block alive while the tests look at it.
    template <class Block>
    Block* MakeBlock(const std::string& name, gc::GameObject* child1 = nullptr, gc::GameObject* child2 = nullptr) {
        // Each block gets two labels because the health is written to both. A block without
        // children is the last piece of its chain.
        auto* t = engine.world().CreateTemplate(name);
        auto* b = t->AddComponent<Block>();
        b->health = 50;
        b->textHealth = Label(*t, "Health");
        b->textHealth1 = Label(*t, "Health1");
        b->Child1 = child1;
        b->Child2 = child2;
        return b;
    }
    void BuildTemplates() {
        // Built from the smallest pieces up, because a block takes pointers to its children when
        // it is made. The four-way chain has 7 blocks: the whole, two halves and four quarters.
        fourRightRight = MakeBlock<SpawnRight>("QuarterRR");
        fourRightLeft = MakeBlock<SpawnLeft>("QuarterRL");
        fourLeftRight = MakeBlock<SpawnRight>("QuarterLR");
        fourLeftLeft = MakeBlock<SpawnLeft>("QuarterLL");
        fourRight = MakeBlock<SpawnRight>("HalfR4", fourRightRight->gameObject(), fourRightLeft->gameObject());
        fourLeft = MakeBlock<SpawnLeft>("HalfL4", fourLeftRight->gameObject(), fourLeftLeft->gameObject());
        fourWay = MakeBlock<EnemyManager>(kFourWay, fourRight->gameObject(), fourLeft->gameObject());
        twoRight = MakeBlock<SpawnRight>("HalfR2");
        twoLeft = MakeBlock<SpawnLeft>("HalfL2");
        twoWay = MakeBlock<EnemyManager>(kTwoWay, twoRight->gameObject(), twoLeft->gameObject());
        noSplit = MakeBlock<SpawnLeft>(kNoSplit);
        // Boss i has 10 + i pixels, so the count names the boss.
        for (int i = 0; i < 5; ++i) {
            auto* boss = engine.world().CreateTemplate("Boss" + std::to_string(i + 1));
            boss->SetTag(std::string(tag::kBoss));
            for (int c = 0; c < 10 + i; ++c) {
                auto* cell = engine.world().CreateTemplate("Cell");
                cell->SetTag(std::string(tag::kPixel));
                cell->transform().SetParent(&boss->transform(), false);
            }
            bosses.push_back(boss);
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Frames until `seconds` of game time have passed since now.
    void Advance(double seconds) {
        // The small allowance absorbs rounding in the summed 0.02 s steps, which could otherwise
        // cost one frame too many. Advance(0.04) is meant to be two frames.
        const double until = engine.time().time + seconds - 1e-6;
        while (engine.time().time < until) engine.Frame(kFrame);
    }

    // Every clone of a pixel-object or boss template in the scene, in creation order.
    std::vector<gc::GameObject*> Placed() const {
        // Only root objects are looked at, so the parts of a clone are not counted as placed
        // objects themselves.
        std::vector<gc::GameObject*> out;
        for (gc::GameObject* r : engine.world().Roots())
            if (r->name().ends_with("(Clone)")) out.push_back(r);
        return out;
    }
    void ClearPlaced() {
        // Placed returns its own list, so destroying objects does not disturb the loop. The frame
        // afterwards lets the world settle before the next build is counted.
        for (gc::GameObject* o : Placed()) engine.world().Destroy(o);
        Frames(1);
    }

    // The build takes its level and power from the stored keys, so both are written before the
    // call. The boss key is left alone, which lets tests follow how it advances.
    void StartLevel(int level, int power) {
        StoredSettings::SetInt(key::kLevelCount, level);
        StoredSettings::SetInt(key::kLevelPower, power);
        lm->UltimateNexter();
    }
};

void ExpectNear(gc::Vec3 a, gc::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Works for the three block types alike, since they share the names of these fields. The trace
// names the piece in a failure, which matters when seven are checked in a row.
template <class Block>
void ExpectBlock(const Block* b, float health, const std::string& label, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(b->health, health);
    EXPECT_EQ(b->textHealth->text, label);
    EXPECT_EQ(b->textHealth1->text, label);
}

// --- first frame: seeds and background ---

TEST_F(LevelManagerTest, SeedsOnlyMissingKeysInOrderOfUse) {
    struct Case {
        const char* what;
        bool preset;
        Keys before, after;
    };
    const Case cases[] = {
        {"fresh store", false, {}, {1, 4, 1, 0}},
        {"kept values, zero power included", true, {7, 0, 3, 2}, {7, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty store of its own. It lives only as long as this pass of the
        // loop, so it is taken out of the engine again at the end.
        gc::SettingsStore store;
        engine.SetService<gc::SettingsStore>(&store);
        if (c.preset) {
            StoredSettings::SetInt(key::kLevelCount, c.before.levelCount);
            StoredSettings::SetInt(key::kLevelPower, c.before.levelPower);
            StoredSettings::SetInt(key::kBoss, c.before.boss);
            StoredSettings::SetInt(key::kBackGround, c.before.background);
        }
        CreateLevelManager();
        Frames(1);
        EXPECT_EQ(StoredKeys(), c.after);
        // The next case needs a new level manager, because seeding belongs to the start of its
        // life.
        engine.world().Destroy(origin);
        Frames(1);
        engine.SetService<gc::SettingsStore>(nullptr);
    }
}

// A script that reads the level number on its first frame, as the UI does.
struct LevelProbe : gc::Behaviour {
    static constexpr const char* kTypeName = "LevelProbe";
    // -1 tells a probe that never ran from one that read a missing key.
    int seen = -1;
    void OnFirstFrame() override { seen = StoredSettings::GetInt(key::kLevelCount); }
};

TEST_F(LevelManagerTest, ScriptsAheadOfItInTheSceneReadTheSeededLevelOnAFirstRun) {
    // The probe is created first and so stands ahead of the level manager. To read 1 here, the
    // seeds must be in the store before the probe's first frame.
    auto* probe = engine.world().CreateObject("UI")->AddComponent<LevelProbe>();
    CreateLevelManager();
    Frames(1);
    EXPECT_EQ(probe->seen, 1);
}

TEST_F(LevelManagerTest, ShowsOnlyTheStoredBackgroundAndFallsBackToTheFirst) {
    struct Case {
        int stored;
        int shown;
        int logLines;
    };
    // Values from 0 to 2 name a background. Anything outside that range shows background 0 and
    // logs one line about it.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {-1, 0, 1}, {99, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored BackGround " + std::to_string(c.stored));
        gc::Log::Clear();
        StoredSettings::SetInt(key::kBackGround, c.stored);
        CreateLevelManager();
        Frames(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(backgrounds[i]->activeSelf(), i == c.shown) << "background " << i;
        EXPECT_EQ(CountLogLines([](const std::string& l) { return l.find("BackGround") != std::string::npos; }),
                  c.logLines);
        EXPECT_FALSE(LevelManagerFailed());
        engine.world().Destroy(origin);
        // The backgrounds are roots of their own, so destroying the level manager's object does
        // not remove them.
        for (auto* b : backgrounds) engine.world().Destroy(b);
        Frames(1);
    }
}

TEST_F(LevelManagerTest, ChangeBgOnlyOnEvenLevels) {
    CreateLevelManager();
    StoredSettings::SetInt(key::kBackGround, 1);
    Frames(1);

    StoredSettings::SetInt(key::kLevelCount, 3);
    // Called many times because the choice is random: a single call could land on background 1 by
    // chance and hide a change.
    for (int i = 0; i < 20; ++i) lm->ChangeBg();
    EXPECT_EQ(StoredSettings::GetInt(key::kBackGround), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(backgrounds[i]->activeSelf(), i == 1);

    StoredSettings::SetInt(key::kLevelCount, 4);
    std::set<int> chosen;
    // With even draws the chance that 40 rounds miss one of three backgrounds is about 3 x
    // (2/3)^40, well under one in a million.
    for (int round = 0; round < 40; ++round) {
        lm->ChangeBg();
        int active = -1, activeCount = 0;
        for (int i = 0; i < 3; ++i)
            if (backgrounds[i]->activeSelf()) active = i, ++activeCount;
        ASSERT_EQ(activeCount, 1);
        // The stored key must follow the visible background, as the next load shows whatever the
        // key says.
        EXPECT_EQ(StoredSettings::GetInt(key::kBackGround), active);
        chosen.insert(active);
    }
    EXPECT_EQ(chosen.size(), 3u) << "every background can be drawn";
}

TEST_F(LevelManagerTest, QuittingStoresTheHighestActiveBackground) {
    struct Case {
        const char* what;
        std::array<bool, 3> active;
        int stored;
    };
    const Case cases[] = {
        {"0 and 2 active", {true, false, true}, 2},
        {"1 active", {false, true, false}, 1},
        {"none active keeps the key", {false, false, false}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gc::Engine quitting;  // AppQuit runs once per engine
        std::vector<gc::GameObject*> bgs;
        auto* o = quitting.world().CreateObject("LevelManager");
        auto* l = o->AddComponent<LevelManager>();
        for (int i = 0; i < 3; ++i) {
            bgs.push_back(quitting.world().CreateObject("Background"));
            l->backgroundObject.emplace_back(bgs.back());
        }
        quitting.Frame(kFrame);
        // 7 is no valid index, so finding it again afterwards proves that nothing was stored. It
        // is written after the first frame, which reads the key and switches the backgrounds
        // itself.
        StoredSettings::SetInt(key::kBackGround, 7);
        for (int i = 0; i < 3; ++i) bgs[i]->SetActive(c.active[i]);
        quitting.AppQuit();
        EXPECT_EQ(StoredSettings::GetInt(key::kBackGround), c.stored);
    }
}

// --- level 1 ---

TEST_F(LevelManagerTest, LevelOneBlockAtTheFirstHeldFireAndAgainAfterAReload) {
    // The scene: the level manager and its backgrounds, rebuilt on every load.
    engine.scenes().SetBuild({"start", "game"}, [this](gc::Engine&, const std::string&, std::string*) {
        CreateLevelManager();
        return true;
    });
    // Index 1 is "game" in the list given to SetBuild. Every load runs the builder, which creates
    // a new level manager and sets lm and backgrounds again.
    ASSERT_TRUE(engine.scenes().LoadNow(1));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        // The player manager survives the reload, so the target of the first load would still be 3
        // without this.
        pm->dieCube = 0;
        Frames(2);
        EXPECT_TRUE(Placed().empty()) << "nothing before the fire button";

        input.fire = true;
        Frames(1);
        auto placed = Placed();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0]->name(), kTwoWay + "(Clone)");
        ExpectNear(placed[0]->transform().position(), kOrigin + gc::Vec3{0, 2, 0});
        auto* block = placed[0]->GetComponent<EnemyManager>();
        ASSERT_NE(block, nullptr);
        // The store was fresh, so the power is the seed of 4: the block takes all of it and each
        // half takes 2. The target is 3, one for the block and one for each half.
        EXPECT_FLOAT_EQ(block->health, 4);
        // The halves are read from the templates, because the block's children point there and no
        // half has been cloned yet.
        EXPECT_FLOAT_EQ(twoRight->health, 2);
        EXPECT_FLOAT_EQ(twoLeft->health, 2);
        EXPECT_EQ(pm->dieCube, 3);
        EXPECT_TRUE(lm->lv1F);

        input.fire = false;
        Frames(1);
        input.fire = true;
        Frames(3);
        EXPECT_EQ(Placed().size(), 1u) << "a second press places nothing";
        // Fire has to be released before the reload, or the next pass would place its block during
        // the frames that expect an empty scene.
        input.fire = false;

        engine.scenes().Load(1);  // a retry
        Frames(1);
    }
}

TEST_F(LevelManagerTest, LevelOneHalvesTakeHalfThePowerRoundedDown) {
    StoredSettings::SetInt(key::kLevelCount, 1);
    // An odd power shows the rounding: 7 / 2 is 3 for each half, while the block itself keeps the
    // full 7.
    StoredSettings::SetInt(key::kLevelPower, 7);
    CreateLevelManager();
    input.fire = true;
    Frames(1);
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_FLOAT_EQ(Placed()[0]->GetComponent<EnemyManager>()->health, 7);
    EXPECT_FLOAT_EQ(twoRight->health, 3);
    EXPECT_FLOAT_EQ(twoLeft->health, 3);
}

TEST_F(LevelManagerTest, NoLevelOneBlockOnOtherLevels) {
    StoredSettings::SetInt(key::kLevelCount, 2);
    CreateLevelManager();
    input.fire = true;
    Frames(3);
    EXPECT_TRUE(Placed().empty());
    // Shows that the level manager did read level 2, so the empty scene is not just a manager that
    // never ran.
    EXPECT_EQ(lm->levelCount, 2);
}

// --- health of placed objects ---

TEST_F(LevelManagerTest, CustomObjectSpawnWritesHealthByCloneName) {
    CreateLevelManager();
    auto* other = MakeBlock<EnemyManager>("Other");
    struct Case {
        gc::GameObject* tmpl;
        int p;
        const char* log;  // the line's leading digit, or none
    };
    // The whole object gets 2p, a half p and a quarter p / 2 rounded down. For the four-way block
    // with p = 5 that is 10, 5 and 2. The 0 and 1 check the low end.
    const Case cases[] = {
        {fourWay->gameObject(), 5, "4"}, {fourWay->gameObject(), 0, "4"},
        {twoWay->gameObject(), 7, "2"},  {twoWay->gameObject(), 1, "2"},
        {noSplit->gameObject(), 6, "0"}, {other->gameObject(), 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl->name() + " p " + std::to_string(c.p));
        // Pieces are written on the templates and keep their values, so every block goes back to
        // 50 before each case. Otherwise a piece that was not written could pass on an old number.
        // The three loops exist because the block types differ.
        for (auto* b : {fourWay, twoWay, other}) b->health = 50;
        for (auto* b : {fourRight, fourRightRight, fourLeftRight, twoRight}) b->health = 50;
        for (auto* b : {fourLeft, fourRightLeft, fourLeftLeft, twoLeft, noSplit}) b->health = 50;
        gc::Log::Clear();

        gc::GameObject* obj = engine.world().Clone(*c.tmpl, kOrigin);
        // Called directly on a clone, without a level build, so no wait and no random choice take
        // part.
        lm->CustomObjectSpawn(*obj, c.p);
        const std::string twice = std::to_string(2 * c.p), once = std::to_string(c.p),
                          half = std::to_string(c.p / 2);
        const float twiceF = 2.0f * c.p, onceF = static_cast<float>(c.p), halfF = static_cast<float>(c.p / 2);
        if (c.tmpl == fourWay->gameObject()) {
            ExpectBlock(obj->GetComponent<EnemyManager>(), twiceF, twice, "object");
            ExpectBlock(fourRight, onceF, once, "right half");
            ExpectBlock(fourLeft, onceF, once, "left half");
            ExpectBlock(fourRightRight, halfF, half, "quarter RR");
            ExpectBlock(fourRightLeft, halfF, half, "quarter RL");
            ExpectBlock(fourLeftRight, halfF, half, "quarter LR");
            ExpectBlock(fourLeftLeft, halfF, half, "quarter LL");
        } else if (c.tmpl == twoWay->gameObject()) {
            ExpectBlock(obj->GetComponent<EnemyManager>(), twiceF, twice, "object");
            ExpectBlock(twoRight, onceF, once, "right half");
            ExpectBlock(twoLeft, onceF, once, "left half");
        } else if (c.tmpl == noSplit->gameObject()) {
            ExpectBlock(obj->GetComponent<SpawnLeft>(), twiceF, twice, "object");
        } else {
            EXPECT_FLOAT_EQ(obj->GetComponent<EnemyManager>()->health, 50) << "an unknown name keeps its health";
        }
        if (c.log) {
            // The whole log is compared, so exactly one line may be written for each object.
            EXPECT_EQ(gc::Log::Lines(), std::vector<std::string>{std::string(c.log) + " " + kDenk});
        } else {
            EXPECT_TRUE(gc::Log::Lines().empty());
        }
        obj->SetActive(false);  // a block written with health 0 would die in the next frame
        engine.world().Destroy(obj);
        Frames(1);
    }
}

// --- the level build ---

TEST_F(LevelManagerTest, LevelTwoUsesOnlyTheSplittingKindsOfTwoAndOne) {
    CreateLevelManager();
    Frames(1);
    std::set<std::string> kinds;
    std::set<size_t> counts;
    // Kind and count are drawn at random. Fixed seeds make each pass repeatable, and 40 of them
    // are enough to meet both kinds and both counts.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine.random().Seed(seed);
        gc::Log::Clear();
        StartLevel(2, 14);
        // Three objects with a wait of 0.4 s each need 1.2 s, so after 1.3 s the build is complete
        // for either count.
        Advance(1.3);
        auto placed = Placed();
        ASSERT_TRUE(placed.size() == 2 || placed.size() == 3);
        const std::string name = placed[0]->name();
        const bool two = name == kTwoWay + "(Clone)";
        ASSERT_TRUE(two || name == kNoSplit + "(Clone)") << name;
        for (auto* o : placed) EXPECT_EQ(o->name(), name) << "one kind per level";
        // The log carries the index of the chosen template and the number of objects, which ties
        // the random draws to what was placed.
        EXPECT_TRUE(gc::Log::Contains(two ? "1randomobj" : "2randomobj"));
        EXPECT_TRUE(gc::Log::Contains(std::to_string(placed.size())));
        // levelPower 14: 2 x (14 / 4) = 6 with two objects, 2 x (14 / 6) = 4 with three.
        const int p = placed.size() == 2 ? 14 / 4 : 14 / 6;
        if (two) {
            for (auto* o : placed) EXPECT_FLOAT_EQ(o->GetComponent<EnemyManager>()->health, 2.0f * p);
            EXPECT_FLOAT_EQ(twoRight->health, static_cast<float>(p));
            EXPECT_FLOAT_EQ(twoLeft->health, static_cast<float>(p));
        } else {
            for (auto* o : placed) EXPECT_FLOAT_EQ(o->GetComponent<SpawnLeft>()->health, 2.0f * p);
        }
        kinds.insert(name);
        counts.insert(placed.size());
        ClearPlaced();
    }
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_EQ(counts.size(), 2u);
}

TEST_F(LevelManagerTest, ObjectsComeDownPointFourSecondsApartWithTheWinTarget) {
    CreateLevelManager();
    Frames(1);
    // Pieces per object: 7 four-way, 3 two-way, 1 no split; the target is pieces x count.
    const std::string names[3] = {kFourWay + "(Clone)", kTwoWay + "(Clone)", kNoSplit + "(Clone)"};
    // Read as [kind][count - 2], with the kinds in the order of the names above.
    const int expectedDieCube[3][2] = {{14, 21}, {6, 9}, {2, 3}};
    std::set<std::pair<int, int>> seen;
    // Stops as soon as all six pairs of kind and count have been met. The limit of 200 seeds only
    // keeps the loop finite if a pair never comes.
    for (uint64_t seed = 1; seed <= 200 && seen.size() < 6; ++seed) {
        engine.random().Seed(seed);
        // No build can set -1, so the check below can't pass on the target of an earlier round.
        pm->dieCube = -1;
        const double start = engine.time().time;
        StartLevel(3, 24);

        // The first object appears inside the start, the others one wait later each.
        std::vector<double> appeared{start};
        ASSERT_EQ(Placed().size(), 1u);
        // Steps one frame at a time and notes the time whenever the number of clones grows, which
        // gives each appearance to within one frame.
        while (engine.time().time < start + 1.3) {
            const size_t before = Placed().size();
            engine.Frame(kFrame);
            if (Placed().size() > before) appeared.push_back(engine.time().time);
        }
        auto placed = Placed();
        const int count = static_cast<int>(placed.size());
        ASSERT_TRUE(count == 2 || count == 3);
        // An unknown name makes find return the end, so kind becomes 3 and the next line fails.
        const int kind = static_cast<int>(std::find(std::begin(names), std::end(names), placed[0]->name()) - names);
        ASSERT_LT(kind, 3);
        SCOPED_TRACE("kind " + std::to_string(kind) + " x " + std::to_string(count));
        seen.insert({kind, count});

        EXPECT_EQ(pm->dieCube, expectedDieCube[kind][count - 2]);
        ASSERT_EQ(appeared.size(), static_cast<size_t>(count));
        // The tolerance is just over one frame of 0.02 s, as an object can only appear on a frame.
        for (int j = 1; j < count; ++j) EXPECT_NEAR(appeared[j] - appeared[j - 1], 0.4, 0.021);
        // Added to the origin's x of -2.5, two objects stand at -0.5 and 0.5, and three at -1, 0
        // and 1, so both rows are centred.
        const float firstX = count == 2 ? 2 : 1.5f;
        for (int j = 0; j < count; ++j) {
            ExpectNear(placed[j]->transform().position(), kOrigin + gc::Vec3{firstX + j, 2, 0});
            const gc::Quat q = placed[j]->transform().rotation(), r = gc::Quat::Euler(90, 180, 0);
            // A quaternion and its negative are the same rotation, so the absolute value of the
            // dot product is what has to be 1.
            EXPECT_NEAR(std::fabs(q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w), 1, 1e-4f) << "rotated (90, 180, 0)";
        }
        ClearPlaced();
    }
    EXPECT_EQ(seen.size(), 6u) << "every kind with two and with three objects";
}

TEST_F(LevelManagerTest, HealthArrivesOnlyAfterTheWait) {
    CreateLevelManager();
    Frames(1);
    pm->dieCube = 99;
    StartLevel(3, 24);
    ASSERT_EQ(Placed().size(), 1u);
    // 19 frames of 0.02 s, the last moment before the 0.4 s wait is over.
    Advance(0.38);
    EXPECT_EQ(pm->dieCube, 99) << "the previous target holds during the wait";
    auto* first = Placed()[0];
    auto* block = first->GetComponent<EnemyManager>();
    // The kind is random here, and the block that does not split carries a SpawnLeft instead of an
    // EnemyManager, so the first lookup may give null. 50 is the untouched template health.
    const float before = block ? block->health : first->GetComponent<SpawnLeft>()->health;
    EXPECT_FLOAT_EQ(before, 50);
    // Two more frames bring the time to 0.42 s, just past the wait.
    Advance(0.04);
    EXPECT_NE(pm->dieCube, 99);
}

TEST_F(LevelManagerTest, StartEventNamedByTheLevel) {
    CreateLevelManager();
    Frames(1);
    StartLevel(3, 24);
    // Lets the first level finish its waits, so none of its steps run into the second start.
    Advance(1.3);
    ClearPlaced();
    StartLevel(10, 94);
    EXPECT_EQ(sink.Events(), (std::vector<gc::RecordingSink::Event>{
                                 {gc::ProgressionStatus::Start, "3"}, {gc::ProgressionStatus::Start, "10"}}));
}

TEST_F(LevelManagerTest, BossLevelsPlaceTheBossesInOrderThenAtRandom) {
    CreateLevelManager();
    Frames(1);
    ASSERT_EQ(StoredSettings::GetInt(key::kBoss), 1);
    for (int level = 5; level <= 25; level += 5) {
        SCOPED_TRACE("level " + std::to_string(level));
        pm->dieCube = 0;
        // The power grows by 10 a level from 4, so level 5 has 44. A boss level is checked for its
        // boss, target and keys, not for block health.
        StartLevel(level, 4 + 10 * (level - 1));
        auto placed = Placed();
        ASSERT_EQ(placed.size(), 1u) << "the boss is placed at once";
        const int n = level / 5;
        EXPECT_EQ(placed[0]->name(), "Boss" + std::to_string(n) + "(Clone)");
        // The boss stands at the origin itself, while the blocks are placed 2 higher.
        ExpectNear(placed[0]->transform().position(), kOrigin);
        EXPECT_EQ(pm->dieCube, 1);
        // The template at index i has 10 + i cells and n is i + 1, so the third boss must report
        // 12.
        EXPECT_EQ(pm->bossSize, 9 + n);
        // The list must hold the new boss alone, even though earlier rounds of this loop placed
        // others.
        ASSERT_EQ(pm->Boss.size(), 1u);
        EXPECT_EQ(pm->Boss[0].Get(), placed[0]);
        EXPECT_EQ(StoredSettings::GetInt(key::kBoss), n + 1);
        EXPECT_EQ(lm->RunningSequenceCount(), 0) << "the build ends with the boss";
        ClearPlaced();
    }
    std::set<std::string> later;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine.random().Seed(seed);
        // The boss key stands at 6 by now, past the end of the list of five, so the boss is drawn
        // at random. Only the first three ever come up.
        StartLevel(30, 294);
        ASSERT_EQ(Placed().size(), 1u);
        later.insert(Placed()[0]->name());
        ClearPlaced();
    }
    EXPECT_EQ(later, (std::set<std::string>{"Boss1(Clone)", "Boss2(Clone)", "Boss3(Clone)"}));
    // Placing a boss raises the key even when it was drawn: 6 after the five in order, plus 30
    // rounds, is 36.
    EXPECT_EQ(StoredSettings::GetInt(key::kBoss), 36);
}

TEST_F(LevelManagerTest, RetryingABossLevelBringsTheNextBoss) {
    // The key counts bosses placed, not boss levels won. Starting at 2, the first try takes Boss2
    // and the retry Boss3, which leaves 4.
    StoredSettings::SetInt(key::kBoss, 2);
    CreateLevelManager();
    Frames(1);
    StartLevel(10, 94);
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed()[0]->name(), "Boss2(Clone)");
    // The retry reloads the scene: a new level manager builds the same level again.
    engine.world().Destroy(origin);
    ClearPlaced();
    CreateLevelManager();
    Frames(1);
    StartLevel(10, 94);
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed()[0]->name(), "Boss3(Clone)");
    EXPECT_EQ(StoredSettings::GetInt(key::kBoss), 4);
}

// A "Boss" below 1 is no boss of the list: it used to place nothing and leave the boss level
// unwinnable. It reads as the seed, so the first boss comes, and the count goes on from there.
TEST_F(LevelManagerTest, ABossBelowOnePlacesTheFirstBoss) {
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
    for (int stored : {0, -3, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        StoredSettings::SetInt(key::kBoss, stored);
        CreateLevelManager();
        Frames(1);
        StartLevel(5, 44);
        EXPECT_EQ(Placed().size(), 1u);
        EXPECT_EQ(pm->dieCube, 1);
        EXPECT_EQ(StoredSettings::GetInt(key::kBoss), 2);
        ClearPlaced();
    }
}

TEST_F(LevelManagerTest, LevelsFromOneHundredOnAreBuiltToo) {
    CreateLevelManager();
    Frames(1);
    // 100 and 105 are boss levels as multiples of five; 101 and 233 are ordinary ones.
    for (int level : {100, 101, 105, 233}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The boss key carries over from one level to the next here, so only its change is
        // checked: one more after a boss, none otherwise.
        const int bossBefore = StoredSettings::GetInt(key::kBoss);
        pm->dieCube = -1;
        StartLevel(level, 4 + 10 * (level - 1));
        Advance(1.3);
        const bool boss = level % 5 == 0;
        auto placed = Placed();
        if (boss) {
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_TRUE(placed[0]->CompareTag(tag::kBoss));
            EXPECT_EQ(pm->dieCube, 1);
            EXPECT_EQ(StoredSettings::GetInt(key::kBoss), bossBefore + 1);
        } else {
            EXPECT_TRUE(placed.size() == 2 || placed.size() == 3);
            // The smallest ordinary target is 2, from two blocks that do not split.
            EXPECT_GT(pm->dieCube, 1);
            EXPECT_EQ(StoredSettings::GetInt(key::kBoss), bossBefore);
        }
        ClearPlaced();
    }
}

TEST_F(LevelManagerTest, AnObjectDestroyedDuringItsWaitIsSkipped) {
    CreateLevelManager();
    Frames(1);
    engine.random().Seed(3);
    StartLevel(3, 24);
    ASSERT_EQ(Placed().size(), 1u);
    // The object is destroyed while its health is still to be written, so the build has to notice
    // that it is gone when the wait ends.
    engine.world().Destroy(Placed()[0]);
    Advance(1.3);
    auto placed = Placed();
    ASSERT_GE(placed.size(), 1u);
    const int p = placed.size() == 1 ? 24 / 4 : 24 / 6;  // two objects leave one, three leave two
    for (auto* o : placed) {
        auto* whole = o->GetComponent<EnemyManager>();
        const float health = whole ? whole->health : o->GetComponent<SpawnLeft>()->health;
        // The share still follows the number the build chose, not the number left. With two
        // objects p is 24 / 4 = 6 and the survivor has 12; with three p is 24 / 6 = 4 and each has
        // 8.
        EXPECT_FLOAT_EQ(health, 2.0f * p) << o->name();
    }
    EXPECT_GT(pm->dieCube, 0);
    EXPECT_FALSE(LevelManagerFailed());
}

// --- the boss files ---

int CountTagged(const gc::GameObject& o, std::string_view tag, int* withCollider) {
    // Walks the object and everything below it. The caller sets withCollider to 0 first, as it is
    // only added to, and colliders on objects without the tag are not counted.
    int n = o.CompareTag(tag) ? 1 : 0;
    if (n && o.GetComponent<gc::Collider>()) ++*withCollider;
    for (int i = 0; i < o.transform().childCount(); ++i)
        n += CountTagged(*o.transform().GetChild(i)->gameObject(), tag, withCollider);
    return n;
}

// Searches depth first, starting with the object itself, and returns the first match or null.
const gc::GameObject* FindNamed(const gc::GameObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (int i = 0; i < o.transform().childCount(); ++i)
        if (auto* f = FindNamed(*o.transform().GetChild(i)->gameObject(), name)) return f;
    return nullptr;
}

TEST(BossTemplates, EachIsABigUprightPixelCharacterOnTheLane) {
    gc::Engine engine;
    gc::AppRuntime runtime(engine);  // every component, the materials and the asset loaders
    std::string installError;
    ASSERT_TRUE(runtime.Start(gc::RuntimeConfig{}, &installError)) << installError;
    const char* names[] = {"BossGhost", "BossSkull", "BossCrab", "BossRobot", "BossDragon"};
    int previous = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        gc::GameObject* tmpl = gc::LoadTemplateFile(
            engine, std::string(GATECRASH_ASSET_DIR) + "/templates/" + name + ".json", name, &error);
        ASSERT_NE(tmpl, nullptr) << error;
        EXPECT_TRUE(tmpl->CompareTag(tag::kBoss));
        auto* body = tmpl->GetComponent<gc::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity) << "the boss hovers";
        int withCollider = 0;
        const int cubes = CountTagged(*tmpl, tag::kPixel, &withCollider);
        EXPECT_GE(cubes, 150);
        EXPECT_LE(cubes, 240);
        // Each boss is compared with the one before it, so the order of the names above is part of
        // the test.
        EXPECT_GE(cubes, previous) << "later bosses are no smaller";
        previous = cubes;
        EXPECT_EQ(withCollider, 0);

        // Placed as the level build places it, the art stands upright, reads left to right
        // and is centred on the lane.
        gc::GameObject* boss = engine.world().Clone(*tmpl, kOrigin, gc::Quat::Euler(90, 180, 0));
        const gc::GameObject* art = FindNamed(*boss, "Art");
        ASSERT_NE(art, nullptr);
        // The limits start inside out, so the first cell replaces all of them.
        gc::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        const gc::GameObject* first = nullptr;
        const gc::GameObject* last = nullptr;
        // Only direct children of the art object are measured, so the cells have to sit right
        // below it.
        for (int i = 0; i < art->transform().childCount(); ++i) {
            const gc::GameObject* cell = art->transform().GetChild(i)->gameObject();
            const gc::Vec3 p = cell->transform().position();
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            if (!first) first = cell;
            last = cell;
        }
        // The boss was placed at x = -2.5, so a centre near 0 means that the template itself
        // carries the offset to the middle of the lane.
        EXPECT_NEAR((lo.x + hi.x) / 2, 0, 0.5f) << "centred on the lane";
        EXPECT_NEAR(hi.z - lo.z, 0, 1e-3f) << "flat, facing the camera";
        EXPECT_GT(hi.x - lo.x, 5) << "big";
        EXPECT_LT(hi.x - lo.x, 9) << "within the lane";
        // Cells are made row by row from the top-left: the first is highest, and within the
        // first row x grows with the column.
        EXPECT_GT(first->transform().position().y, last->transform().position().y);
        const gc::GameObject* next = art->transform().GetChild(1)->gameObject();
        // The first row may hold a single cell, and then the second child belongs to a lower row
        // and says nothing about columns. The name shows whether it is still in row 0.
        if (next->name().starts_with("Cell_0_")) {
            EXPECT_GT(next->transform().position().x, first->transform().position().x);
        }
        engine.world().Destroy(boss);
        engine.Frame(kFrame);
    }
}

}  // namespace
}  // namespace game
