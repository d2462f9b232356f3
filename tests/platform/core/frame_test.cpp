// The frame order, sequences and their waits, errors at the callback boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {
namespace {

// One log shared by scripts, sequences and subsystem hooks, so that the order between them can be
// compared as a single list. It outlives a test, hence the clear before use.
std::vector<std::string> g_calls;

// Logs its callbacks and sequence resumptions under its label. The four sequences loop for ever
// but wait before they log, so starting them adds nothing to the list; an entry appears only when
// the engine resumes one.
class Recorder : public Behaviour {
public:
    static constexpr const char* kTypeName = "Recorder";
    std::string label = "r";
    void OnCreate() override { g_calls.push_back(label + ".create"); }
    void OnFirstFrame() override {
        g_calls.push_back(label + ".first");
        StartSequence(Frames());
        StartSequence(Timed());
        StartSequence(Physics());
        StartSequence(End());
    }
    void OnFrame() override { g_calls.push_back(label + ".frame"); }
    void OnPhysicsStep() override { g_calls.push_back(label + ".physics"); }
    void OnLateFrame() override { g_calls.push_back(label + ".late"); }
    void OnDestroyed() override { g_calls.push_back(label + ".destroyed"); }
    Sequence Frames() {
        for (;;) {
            co_await NextFrame();
            g_calls.push_back(label + ".seq-frame");
        }
    }
    Sequence Timed() {
        for (;;) {
            co_await Wait(0);
            g_calls.push_back(label + ".seq-wait");
        }
    }
    Sequence Physics() {
        for (;;) {
            co_await NextPhysicsStep();
            g_calls.push_back(label + ".seq-physics");
        }
    }
    Sequence End() {
        for (;;) {
            co_await EndOfFrame();
            g_calls.push_back(label + ".seq-end");
        }
    }
};

// Marks the engine's own stages, which shows where the script callbacks fall between them.
struct Hooks : Subsystem {
    void OnInput(Engine&) override { g_calls.push_back("input"); }
    void OnFixedStep(Engine&, float) override { g_calls.push_back("physics-world"); }
    void OnTweens(Engine&, float) override { g_calls.push_back("tweens"); }
    void OnDraw(Engine&) override { g_calls.push_back("draw"); }
    void OnFrameEnd(Engine&) override { g_calls.push_back("frame-end"); }
};

TEST(Frame, EntryPointsAndResumptionsRunInTheFixedOrder) {
    g_calls.clear();
    Engine engine;
    Hooks hooks;
    engine.AddSubsystem(&hooks);
    engine.time().timeScale = 1.2f;  // 1/60 s * 1.2 = one 0.02 s fixed step per frame
    GameObject* o = engine.world().CreateObject("A");
    o->AddComponent<Recorder>();
    // OnCreate has already run, inside AddComponent and before any frame.
    EXPECT_EQ(g_calls, std::vector<std::string>{"r.create"});
    g_calls.clear();
    engine.Frame(1.0f / 60);
    // The sequences start in r.first, after this frame's physics stage, so seq-physics is absent.
    // NextFrame and Wait(0) do not resume in the frame that starts them either. EndOfFrame does,
    // as its stage is still to come.
    std::vector<std::string> first = {"input",       "physics-world", "r.first", "r.frame", "tweens",
                                      "r.late",      "draw",          "r.seq-end", "frame-end"};
    // The physics callback needs the script's first frame? No: it runs for every created script.
    first.insert(first.begin() + 1, "r.physics");
    EXPECT_EQ(g_calls, first);
    g_calls.clear();
    engine.Frame(1.0f / 60);
    // Now all four resume, each at its own place: the physics one after the physics world has
    // stepped, the frame and wait ones between OnFrame and the tweens, the last one after drawing.
    std::vector<std::string> second = {"input",       "r.physics", "physics-world", "r.seq-physics",
                                       "r.frame",     "r.seq-frame", "r.seq-wait",  "tweens",
                                       "r.late",      "draw",      "r.seq-end",     "frame-end"};
    EXPECT_EQ(g_calls, second);
}

// Notes the game time at each resumption. The second wait begins only when the first has ended, so
// a single entry means that the second is still pending.
class Waiter : public Behaviour {
public:
    static constexpr const char* kTypeName = "Waiter";
    std::vector<double> resumedAt;
    Sequence WaitTwice(double t) {
        co_await Wait(t);
        resumedAt.push_back(Time::time());
        co_await Wait(t);
        resumedAt.push_back(Time::time());
    }
};

TEST(Sequences, WaitsInSecondsFollowScaledGameTime) {
    struct Case {
        float scale;
        double wait;
        int framesToFirst;  // frames after the start until the first resumption
    };
    // At 1.2 a frame is 0.02 s of game time: 0.1 s takes 5 frames. At 0.5, 1/120 s: 12 frames.
    for (Case c : {Case{1.2f, 0.1, 5}, Case{0.5f, 0.1, 12}, Case{1.0f, 0.5, 30}}) {
        // The third case runs unscaled: 0.5 s at 1/60 s a frame is 30 frames.
        Engine engine;
        engine.time().timeScale = c.scale;
        auto* w = engine.world().CreateObject("W")->AddComponent<Waiter>();
        w->StartSequence(w->WaitTwice(c.wait));
        int frames = 0;
        // The limit of 1000 frames keeps a wait that never ends from hanging the test.
        while (w->resumedAt.empty() && frames < 1000) {
            engine.Frame(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFirst) << "scale " << c.scale;
        // Game time is a sum of rounded steps, so five steps of 0.02 s may land a hair below 0.1;
        // the small allowance covers that.
        EXPECT_GE(w->resumedAt[0] + 1e-6, c.wait);
    }
}

// At scale 0 game time stands still, so even a wait of 0.01 s outlasts a hundred frames and no
// physics step is taken.
TEST(Sequences, TimeScaleZeroFreezesWaitsButNotFrames) {
    Engine engine;
    engine.time().timeScale = 0;
    auto* w = engine.world().CreateObject("W")->AddComponent<Waiter>();
    w->StartSequence(w->WaitTwice(0.01));
    for (int i = 0; i < 100; ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(w->resumedAt.empty());
    EXPECT_EQ(engine.time().physicsStepCount, 0);
    engine.time().timeScale = 1;
    // One frame adds 1/60 s, about 0.017, which covers the first wait of 0.01 s. The second wait
    // starts from there and is not over yet, so there is one entry.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(w->resumedAt.size(), 1u);
}

// Tick needs three resumptions to finish, while WithArg never waits. Bind ties names to the member
// functions, which lets StartSequence take a string.
class Counter : public Behaviour {
public:
    static constexpr const char* kTypeName = "Counter";
    int ticks = 0;
    int done = 0;
    Sequence Tick() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            ++ticks;
        }
        ++done;
    }
    Sequence WithArg(int n) {
        ticks += n;
        co_return;
    }
    void Bind(Bindings& b) override {
        b.Seq("Tick", &Counter::Tick);
        b.Seq("WithArg", &Counter::WithArg);
    }
};

TEST(Sequences, StartByNameRunsSideBySideAndUnknownNamesDoNothing) {
    Engine engine;
    auto* c = engine.world().CreateObject("C")->AddComponent<Counter>();
    c->StartSequence("Tick");
    c->StartSequence("Tick");
    c->StartSequence("SetActive3");  // not defined: nothing happens, nothing is logged
    c->StartSequence("WithArg", 5);  // runs to its end inside the call
    // Both Ticks stand at their first wait, so the 5 comes from WithArg alone. That one has ended
    // and is not counted as running.
    EXPECT_EQ(c->ticks, 5);
    EXPECT_EQ(c->RunningSequenceCount(), 2);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
    // 5 from WithArg and 3 from each Tick: 5 + 2 * 3 = 11. The Ticks finish in the third frame,
    // and the last two add nothing.
    EXPECT_EQ(c->ticks, 11);
    EXPECT_EQ(c->done, 2);
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

// The sequence runs on the child, but it is the parent that is destroyed or switched off, so the
// effect has to reach down the tree.
TEST(Sequences, EndWhenTheirObjectIsDeactivatedOrDestroyedMidWait) {
    for (bool destroy : {false, true}) {
        Engine engine;
        GameObject* parent = engine.world().CreateObject("P");
        GameObject* child = engine.world().CreateObject("C", &parent->transform());
        auto* c = child->AddComponent<Counter>();
        c->StartSequence(c->Tick());
        engine.Frame(1.0f / 60);
        EXPECT_EQ(c->ticks, 1);
        if (destroy) engine.world().Destroy(parent);
        else parent->SetActive(false);
        engine.Frame(1.0f / 60);
        EXPECT_EQ(engine.scheduler().runningCount(), 0u);
        // c may be read only in this round; in the other one it was destroyed along with its
        // parent.
        if (!destroy) {
            EXPECT_EQ(c->ticks, 1);
            parent->SetActive(true);  // a new start is needed; the old one is gone
            for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
            EXPECT_EQ(c->ticks, 1);
        }
    }
}

// Uses its target unchecked, so a destroyed one raises an error inside OnFrame. The name given in
// Fields is the one the logged message shows.
class Thrower : public Behaviour {
public:
    static constexpr const char* kTypeName = "Thrower";
    Ref<GameObject> target;
    void Fields(FieldVisitor& v) override { v("target", target); }
    void OnFrame() override { target->SetName("x"); }
};

class AfterThrower : public Behaviour {
public:
    static constexpr const char* kTypeName = "AfterThrower";
    int frames = 0;
    void OnFrame() override { ++frames; }
};

// An error must end only the callback it happens in: After is made later than Holder and still
// gets both of its frames.
TEST(Errors, MissingReferenceIsLoggedOnceAFrameAndTheNextScriptRuns) {
    Engine engine;
    Log::SetEcho(false);
    Log::Clear();
    GameObject* gone = engine.world().CreateObject("Gone");
    GameObject* o = engine.world().CreateObject("Holder");
    o->AddComponent<Thrower>()->target = gone;
    auto* after = engine.world().CreateObject("After")->AddComponent<AfterThrower>();
    engine.world().Destroy(gone);
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(after->frames, 2);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back(),
              "error: Holder / Thrower.OnFrame: missing reference: target (GameObject) has been destroyed");
    Log::SetEcho(true);
}

// The delay runs in scaled time. Five frames are 0.1 s of game time but only about 0.083 s
// unscaled, when p would still be there; after four frames, at 0.08 s, it must be alive.
TEST(Destruction, DelayedInGameTimeAndChildrenGoWithTheirParent) {
    Engine engine;
    engine.time().timeScale = 1.2f;
    GameObject* p = engine.world().CreateObject("P");
    GameObject* c = engine.world().CreateObject("C", &p->transform());
    // A Ref reads empty once its object is gone, which the raw pointers p and c could not tell.
    Ref<GameObject> pr(p), cr(c);
    engine.world().Destroy(p, 0.1f);
    for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(pr);
    engine.Frame(1.0f / 60);  // 5 frames * 0.02 s = 0.1 s
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
}

TEST(Handles, GenerationWrapsPastZeroAndOldHandlesStayEmpty) {
    Engine engine;
    engine.world().Destroy(engine.world().CreateObject("A"));
    engine.Frame(1.0f / 60);
    // B is given the largest 32-bit value, so the next increment would wrap to 0; C must get 1
    // instead.
    engine.world().objects().SetNextGenerationForTest(0xFFFFFFFFu);
    GameObject* b = engine.world().CreateObject("B");
    // Copied before B is destroyed, as b must not be read afterwards.
    Handle last = b->GetHandle();
    EXPECT_EQ(last.gen, 0xFFFFFFFFu);
    engine.world().Destroy(b);
    engine.Frame(1.0f / 60);
    GameObject* c = engine.world().CreateObject("C");
    EXPECT_EQ(c->GetHandle().slot, last.slot);
    EXPECT_EQ(c->GetHandle().gen, 1u);  // 0 is never a live generation
    EXPECT_EQ(engine.world().objects().Get(last), nullptr);
    EXPECT_EQ(engine.world().objects().Get(Handle{last.slot, 0}), nullptr);
}

// The quarter turn about x takes (0, 0, 1) to (0, -1, 0), and the half turn about y leaves that
// alone. With y before x the result would be (0, 1, 0), so the sign of f.y tells the two orders
// apart.
TEST(Math, EulerFollowsZThenXThenYAboutWorldAxes) {
    Vec3 f = Quat::Euler(90, 180, 0) * Vec3{0, 0, 1};
    EXPECT_NEAR(f.x, 0, 1e-6);
    EXPECT_NEAR(f.y, -1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    // With x at 30, well away from 90 degrees, the rotation splits into angles in one way only, so
    // the same three must come back.
    Vec3 back = Quat::Euler(30, 40, 50).EulerAngles();
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 40, 1e-3);
    EXPECT_NEAR(back.z, 50, 1e-3);
}

}  // namespace
}  // namespace gc
