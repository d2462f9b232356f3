// Cloning, tags, scenes and repeatability.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {
namespace {

// Holds the kinds of reference a clone has to deal with: to an object inside the cloned tree, to
// one outside it, to a component, and a list that mixes inside and outside. Fields decides which
// members are copied.
class Linker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Linker";
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
    float speed = 0;
    // Absent from Fields, so a clone starts from 7 whatever its source holds.
    int notListed = 7;
    int created = 0;
    void Fields(FieldVisitor& v) override {
        v("inside", inside);
        v("outside", outside);
        v("peer", peer);
        v("list", list);
        v("speed", speed);
    }
    void OnCreate() override { ++created; }
};

// A reference into the copied tree must lead to the copy of its target, while one that leaves the
// tree keeps its target. Otherwise the clone's inside would still point at tChild, in the
// template.
TEST(Clone, CopiesListedFieldsAndRepointsReferencesIntoTheClone) {
    Engine engine;
    GameObject* world = engine.world().CreateObject("World");
    GameObject* t = engine.world().CreateTemplate("Bullet");
    // Build the template's tree through the engine so it stays a template.
    GameObject* tChild = engine.world().CreateTemplate("Child");
    tChild->transform().SetParent(&t->transform(), false);
    auto* l = t->AddComponent<Linker>();
    auto* lc = tChild->AddComponent<Linker>();
    l->inside = tChild;
    l->outside = world;
    l->peer = lc;
    l->list = {tChild, world};
    l->speed = 3.5f;
    l->notListed = 99;
    EXPECT_EQ(l->created, 0);  // templates never run

    GameObject* c = engine.world().Clone(*t, Vec3{1, 2, 3}, Quat::Euler(0, 0, 90));
    EXPECT_EQ(c->name(), "Bullet(Clone)");
    ASSERT_EQ(c->transform().childCount(), 1);
    GameObject* cChild = c->transform().GetChild(0)->gameObject();
    EXPECT_EQ(cChild->name(), "Child");
    auto* cl = c->GetComponent<Linker>();
    EXPECT_EQ(cl->inside.Get(), cChild);
    EXPECT_EQ(cl->outside.Get(), world);
    EXPECT_EQ(cl->peer.Get(), cChild->GetComponent<Linker>());
    EXPECT_EQ(cl->list[0].Get(), cChild);
    EXPECT_EQ(cl->list[1].Get(), world);
    EXPECT_EQ(cl->speed, 3.5f);
    // The template holds 99, yet the clone has 7: its component is newly built and only the listed
    // fields are copied over.
    EXPECT_EQ(cl->notListed, 7);
    EXPECT_EQ(cl->created, 1);  // inside the Clone call
    EXPECT_EQ(c->transform().position(), (Vec3{1, 2, 3}));
}

// c is tagged before a, yet the result is {a, c}: the order comes from creation, not from when a
// tag was set. Deactivating a is enough to drop it from the result.
TEST(Tags, FindReturnsActiveTaggedObjectsInCreationOrder) {
    Engine engine;
    GameObject* a = engine.world().CreateObject("a");
    GameObject* b = engine.world().CreateObject("b");
    GameObject* c = engine.world().CreateObject("c");
    c->SetTag("Cube");
    a->SetTag("Cube");
    b->SetTag("Ik\xEF\xBF\xBDye");
    EXPECT_EQ(engine.world().FindWithTag("Cube"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(engine.world().FindWithTag("Ik\xEF\xBF\xBDye"), (std::vector<GameObject*>{b}));
    a->SetActive(false);
    EXPECT_EQ(engine.world().FindWithTag("Cube"), (std::vector<GameObject*>{c}));
    engine.world().Destroy(c);
    // The frame lets the destruction of c be carried out before the next search.
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(engine.world().FindWithTag("Cube").empty());
    EXPECT_TRUE(engine.world().FindWithTag("cube").empty());
}

// Objects made and destroyed for as long as a session runs, under tags nobody searches (the
// untagged default among them): each tag's list stays bounded by what is alive.
TEST(Tags, ListsOfTagsNobodySearchesStayBounded) {
    Engine engine;
    GameObject* keep = engine.world().CreateObject("keep");
    keep->SetTag("Bullet");
    for (int frame = 0; frame < 2000; ++frame) {
        for (int i = 0; i < 5; ++i) {
            GameObject* o = engine.world().CreateObject("shot");
            // True for i = 1 and 3, so a frame makes two bullets and three objects left under the
            // default tag: 4000 and 6000 over the run, against a limit of 40.
            if (i % 2) o->SetTag("Bullet");
            engine.world().Destroy(o);
        }
        engine.Frame(1.0f / 60);
    }
    // The counts are read before the first FindWithTag call, so the lists must have stayed short
    // without a search to tidy them.
    EXPECT_LE(engine.world().TagHandleCount("Bullet"), 40u);
    // The two names are added up, so the limit holds whichever of them untagged objects are listed
    // under.
    EXPECT_LE(engine.world().TagHandleCount("Untagged") + engine.world().TagHandleCount(""), 40u);
    EXPECT_EQ(engine.world().FindWithTag("Bullet"), (std::vector<GameObject*>{keep}));
}

// A resource or template file that does not load is read and reported once, however often the
// game asks for it.
TEST(Resources, ABrokenFileIsReadAndReportedOnce) {
    Engine engine;
    int reads = 0;
    auto broken = [&](std::string_view name, std::string* err) -> GameObject* {
        ++reads;
        *err = std::string(name) + ": malformed JSON";
        return nullptr;
    };
    // The same function serves as resource loader and as template loader, so reads counts both
    // kinds.
    engine.world().SetTemplateLoader(broken, broken);
    Log::Clear();
    Log::SetEcho(false);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(engine.world().LoadResource("Coin"), nullptr);
        EXPECT_EQ(engine.world().LoadTemplate("Bullet"), nullptr);
    }
    Log::SetEcho(true);
    // A hundred requests but two names: one read for Coin and one for Bullet, each leaving one log
    // line.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Log::Lines().size(), 2u);
}

// Scenes built in code: each "file" name maps to a builder.
bool BuildScene(Engine& e, const std::string& path, std::string*) {
    // The template is needed only while the scene is instantiated from it; destroying it leaves
    // just the live object. That object keeps the plain name, such as "zero-root", with no
    // "(Clone)" added, which is how the test finds it.
    GameObject* t = e.world().CreateTemplate(path + "-root");
    e.world().InstantiateScene({t});
    e.world().DestroyTemplate(t);
    return true;
}

TEST(Scenes, AsyncLoadReportsProgressAndKeptObjectsSurvive) {
    Engine engine;
    engine.scenes().SetBuild({"zero", "one"}, BuildScene);
    ASSERT_TRUE(engine.scenes().LoadNow(0));
    GameObject* kept = engine.world().CreateObject("Music");
    engine.world().KeepAcrossLoads(kept);
    // Held as a Ref because the second load destroys the object, and the test then asks whether
    // the handle reads empty.
    Ref<GameObject> old(engine.world().FindObject("zero-root"));
    ASSERT_TRUE(old);
    auto op = engine.scenes().LoadAsync(1);
    std::vector<float> progress;
    // The cap of 20 samples keeps a load that never finishes from hanging the test; the isDone
    // check after the loop then reports it.
    while (!op->isDone() && progress.size() < 20) {
        progress.push_back(op->progress());
        engine.Frame(1.0f / 60);
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_FALSE(old);
    EXPECT_NE(engine.world().FindObject("one-root"), nullptr);
    EXPECT_EQ(engine.world().FindObject("Music"), kept);
    EXPECT_EQ(engine.scenes().countInBuild(), 2);
}

// Draws from the engine's generator in each frame, and the draws decide whether the world grows. A
// clone carries a Roller too and draws in its turn, so one different number early on changes what
// follows.
class Roller : public Behaviour {
public:
    static constexpr const char* kTypeName = "Roller";
    float sum = 0;
    void OnFrame() override {
        sum += Random::Range(0.0f, 1.0f) + static_cast<float>(Random::Range(0, 10));
        ObjectWorld& world = Engine::Current().world();
        // The upper bound 4 is excluded, so a clone is made about one time in four. Clones are
        // named "R(Clone)", so looking up "R" still leads to the original.
        if (Random::Range(0, 4) == 0) world.Clone(*world.FindObject("R")->transform().gameObject(), Random::InsideUnitSphere());
    }
};

// The upper bound is excluded for integers but allowed for floats, and an empty integer range such
// as 5 to 5 gives its lower bound.
TEST(Random, BoundsAndSameSeedSameRun) {
    RandomGenerator g(7);
    for (int i = 0; i < 10000; ++i) {
        int n = g.Range(10, 20);
        EXPECT_GE(n, 10);
        EXPECT_LT(n, 20);
        float f = g.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(g.InsideUnitSphere().Length(), 1.0f + 1e-6f);
    }
    EXPECT_EQ(g.Range(5, 5), 5);
    auto run = [](uint64_t seed) {
        Engine engine;
        engine.random().Seed(seed);
        GameObject* r = engine.world().CreateObject("R");
        auto* roller = r->AddComponent<Roller>();
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
        // Both values are taken while the engine still lives, since roller goes with it when the
        // lambda returns.
        return std::make_pair(roller->sum, engine.world().Roots().size());
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42).first, run(43).first);
}

}  // namespace
}  // namespace gc
