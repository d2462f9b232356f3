// Pooled clones: a template's destroyed clone is rebuilt in place by the next Clone, and must
// start exactly as a freshly allocated one would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace gc {
namespace {

// Shared by the probes and the test code: a test points it at a local list, runs the engine, and
// sets it back to null before the list dies. While it is null, Note drops what it is told.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& what) {
    if (g_events) g_events->push_back(std::to_string(Time::frameCount()) + " " + what);
}

// Records its life; changes itself the way a running script does.
class Probe : public Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    Ref<GameObject> inside, outside;
    Ref<Probe> peer;
    float speed = 0;
    int unlisted = 7;  // not a field: starts at its default in every clone
    int frames = 0;
    // What is visited here is what a clone takes from its template. `unlisted` and `frames` are
    // left out, so in a rebuilt clone they can only be right if the object was constructed anew.
    void Fields(FieldVisitor& v) override {
        v("inside", inside);
        v("outside", outside);
        v("peer", peer);
        v("speed", speed);
    }
    void OnCreate() override { Note("create " + gameObject()->name()); }
    void OnActivated() override { Note("activate " + gameObject()->name()); }
    void OnFirstFrame() override {
        Note("first " + gameObject()->name());
        // Started on the first frame, so a clone destroyed one frame later still has this sequence
        // waiting, which is the case the pool must clear up.
        StartSequence(Later());
    }
    void OnFrame() override { ++frames; }
    void OnTriggerEntry(Collider& other) override { Note(gameObject()->name() + " meets " + other.gameObject()->name()); }
    void OnDestroyed() override { Note("destroyed " + gameObject()->name()); }
    // Started in frame n, it notes in frame n + 2. The name and `unlisted` are read at that
    // moment, not when the sequence starts.
    Sequence Later() {  // from a first life, this must never run in the second
        co_await NextFrame();
        co_await NextFrame();
        Note("later " + gameObject()->name() + " " + std::to_string(unlisted));
    }
};

// std::to_string prints six decimals, so poses that differ by less than that compare equal.
std::string Str(Vec3 v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); }

using Table = std::vector<std::pair<std::string, std::string>>;

struct Life {
    Table table;                      // what the second clone looks like when made
    std::vector<std::string> events;  // every callback, by frame
    bool reused = false;              // the second clone took the first one's memory
};

// Plays one fixed story, with pooling on or off: clone a and b, spoil and destroy a, then make c
// and write down how it looks. The caller compares two such runs, so nothing that differs by
// chance, such as an address, may go into the table.
Life CloneDestroyClone(bool pooling) {
    Life run;
    g_events = &run.events;
    Engine engine;
    PhysicsWorld world(engine);
    engine.world().SetPoolClones(pooling);
    GameObject* lane = engine.world().CreateObject("Lane");
    auto* gate = lane->AddComponent<BoxCollider>();
    gate->isTrigger = true;
    gate->size = {10, 1, 1};
    lane->AddComponent<Probe>();

    GameObject* t = engine.world().CreateTemplate("Shot");
    GameObject* tip = engine.world().CreateTemplate("Tip");
    tip->transform().SetParent(&t->transform(), false);
    tip->transform().SetLocalPosition({0, 1, 0});
    t->SetTag("Shot");
    t->transform().SetLocalScale({2, 2, 2});
    auto* tp = t->AddComponent<Probe>();
    auto* tipProbe = tip->AddComponent<Probe>();
    t->AddComponent<SphereCollider>()->isTrigger = true;
    // `inside` and `peer` point within the template and must come out pointing within the clone.
    // `outside` points at a live object and must stay as it is.
    tp->inside = tip;
    tp->outside = lane;
    tp->peer = tipProbe;
    tp->speed = 3;

    // At y = 5 both clones start clear of the gate, which reaches from -0.5 to 0.5 in y. b lives
    // on to the end, as the neighbour that c's order and tag list are checked against.
    GameObject* a = engine.world().Clone(*t, {1, 5, 0});
    GameObject* b = engine.world().Clone(*t, {2, 5, 0});
    engine.Frame(0.02f);
    // The first clone's life changes everything a script can change.
    auto* ap = a->GetComponent<Probe>();
    // From here on each change is one that a careless reuse would carry into c, and most have a
    // row in the table. A leftover 99, for example, would show under "unlisted members" in place
    // of 7.
    ap->unlisted = 99;
    ap->speed = 9;
    ap->SetEnabled(false);
    a->SetTag("Spent");
    a->SetName("Renamed");
    a->transform().SetLocalScale({5, 5, 5});
    a->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    a->transform().GetChild(0)->gameObject()->SetActive(false);
    a->transform().GetChild(0)->SetLocalPosition({0, 3, 0});
    a->GetComponent<SphereCollider>()->radius = 2;
    Ref<GameObject> oldRef(a);
    // Taken as a number while a is still alive, since the pointer itself must not be relied on
    // once the object is gone.
    auto oldAddress = reinterpret_cast<std::uintptr_t>(a);
    engine.world().Destroy(a);
    Note("destroy asked");
    engine.Frame(0.02f);
    // The first life was cloned at 3 and then set itself to 9, so a speed of 4 in c can only have
    // been read from the template at the time of the second Clone.
    tp->speed = 4;  // the template may change between clones

    GameObject* c = engine.world().Clone(*t, {0, 0, 0});  // straight into the gate
    run.reused = reinterpret_cast<std::uintptr_t>(c) == oldAddress;
    auto* cp = c->GetComponent<Probe>();
    GameObject* cTip = c->transform().GetChild(0)->gameObject();
    Table& tab = run.table;
    tab.emplace_back("name", c->name() + " / " + cTip->name());
    tab.emplace_back("tag", c->tag());
    tab.emplace_back("active", std::to_string(c->activeSelf()) + std::to_string(c->activeInHierarchy()) +
                                   std::to_string(cTip->activeSelf()) + std::to_string(cTip->activeInHierarchy()));
    tab.emplace_back("pose", Str(c->transform().position()) + " " + Str(c->transform().eulerAngles()) + " " +
                                 Str(c->transform().localScale()) + " " + Str(cTip->transform().localPosition()));
    tab.emplace_back("parent", std::to_string(c->transform().parent() == nullptr) + std::to_string(c->transform().childCount()));
    tab.emplace_back("listed fields", std::to_string(cp->speed) + " " + std::to_string(c->GetComponent<SphereCollider>()->radius));
    tab.emplace_back("unlisted members", std::to_string(cp->unlisted) + " " + std::to_string(cp->frames));
    tab.emplace_back("enabled", std::to_string(cp->enabled()) + std::to_string(cp->isActiveAndEnabled()));
    tab.emplace_back("references into the clone", std::to_string(cp->inside.Get() == cTip) +
                                                      std::to_string(cp->peer.Get() == cTip->GetComponent<Probe>()));
    tab.emplace_back("reference out of it", std::to_string(cp->outside.Get() == lane));
    // oldRef was made for a. It must stay empty even when c sits in the same memory, or scripts
    // holding on to a dead clone would find themselves holding a new one.
    tab.emplace_back("old references", std::to_string(oldRef.Get() == nullptr) + std::to_string(static_cast<bool>(oldRef)));
    tab.emplace_back("handles", std::to_string(c->GetHandle() == oldRef.GetHandle()) +
                                    std::to_string(engine.world().objects().Get(c->GetHandle()) == c));
    tab.emplace_back("creation order", std::to_string(c->serial() > b->serial()));
    // The order in the list counts: b was made before c, so c must not slip into the place a had.
    tab.emplace_back("tag lists", std::to_string(engine.world().FindWithTag("Shot") == std::vector<GameObject*>{b, c}) +
                                      std::to_string(engine.world().FindWithTag("Spent").empty()));
    tab.emplace_back("running sequences", std::to_string(cp->RunningSequenceCount()));
    // Frames 3 to 6: c has its first frame in 3 and its sequence notes in 5.
    for (int i = 0; i < 4; ++i) engine.Frame(0.02f);
    engine.world().Destroy(c);
    Note("destroy asked");
    engine.Frame(0.02f);
    tab.emplace_back("destroyed at the end of the frame", std::to_string(engine.world().FindWithTag("Shot").size()));
    // Must come before the return: the engine is torn down after it, and anything the probes noted
    // then would go to a list that is already handed over.
    g_events = nullptr;
    return run;
}

TEST(PooledClone, StartsExactlyLikeAFreshClone) {
    Life fresh = CloneDestroyClone(false), pooled = CloneDestroyClone(true);
    EXPECT_FALSE(fresh.reused && !pooled.reused);  // the allocator may hand the memory back too
    EXPECT_TRUE(pooled.reused);
    ASSERT_EQ(pooled.table.size(), fresh.table.size());
    for (size_t i = 0; i < fresh.table.size(); ++i) {
        SCOPED_TRACE(fresh.table[i].first);
        EXPECT_EQ(pooled.table[i].second, fresh.table[i].second);
    }
    // Compares order and frame numbers too, so a callback that comes a frame late fails even if
    // nothing is missing.
    EXPECT_EQ(pooled.events, fresh.events);
    // The fresh run says what both must do: created inside Clone, first frame the frame after,
    // the trigger entry in its first step, the old life's sequence gone.
    for (const char* e : {"2 create Shot(Clone)", "3 Shot(Clone) meets Lane", "3 first Shot(Clone)",
                          "5 later Shot(Clone) 7", "7 destroyed Shot(Clone)"})
        EXPECT_NE(std::find(fresh.events.begin(), fresh.events.end(), e), fresh.events.end()) << e;
    for (const std::string& e : fresh.events) EXPECT_EQ(e.find("later Renamed"), std::string::npos);
}

// A destroyed clone is kept only if it still has the template's parts. Three clones are changed in
// three ways: one gains a component, one loses its child, one gains a child.
TEST(PooledClone, AClonePartTakenAwayOrAddedIsNotPooled) {
    Engine engine;
    GameObject* t = engine.world().CreateTemplate("Shot");
    engine.world().CreateTemplate("Tip")->transform().SetParent(&t->transform(), false);
    t->AddComponent<Probe>();
    std::vector<std::string> events;
    g_events = &events;
    GameObject* plain = engine.world().Clone(*t, Vec3{});
    GameObject* grown = engine.world().Clone(*t, Vec3{});
    grown->AddComponent<Probe>();
    GameObject* cut = engine.world().Clone(*t, Vec3{});
    cut->transform().GetChild(0)->SetParent(nullptr);
    GameObject* child = engine.world().Clone(*t, &plain->transform());  // destroyed with a parent
    (void)child;
    for (GameObject* o : {grown, cut, plain}) engine.world().Destroy(o);
    engine.Frame(0.02f);
    // The clone parented under `plain` was itself unchanged, but it went down with its parent and
    // is not kept either.
    EXPECT_EQ(engine.world().PooledCount(t), 0u);  // `plain` has an extra child now
    // The counterpart: an untouched clone is kept, so the zero above is not just a pool that never
    // fills.
    GameObject* again = engine.world().Clone(*t, Vec3{});
    engine.world().Destroy(again);
    engine.Frame(0.02f);
    EXPECT_EQ(engine.world().PooledCount(t), 1u);
    engine.world().DestroyTemplate(t);
    EXPECT_EQ(engine.world().PooledCount(t), 0u);
    // `events` dies before `engine`, being declared after it, so a probe destroyed with the engine
    // would otherwise write to a dead list.
    g_events = nullptr;
}

}  // namespace
}  // namespace gc
