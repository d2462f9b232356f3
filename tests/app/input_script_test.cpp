// Hand-written input scripts drive the same input state a finger does: taps on UI elements
// are hit-tested at the element's centre, so a covered element stays unpressed.
#include <gtest/gtest.h>

#include <climits>

#include "app/AppRuntime.h"
#include "app/InputScript.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"

namespace gc {
namespace {

// Both buttons in kScene name this component's "Tap" operation, which Bind ties to Tap(), so taps
// counts presses that reached either button. framesHeld goes up once per frame in which Fire1
// reads as held.
class TapCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "TapCounter";
    int taps = 0;
    int framesHeld = 0;
    void Fields(FieldVisitor& v) override { v("taps", taps); }
    void Tap() { ++taps; }
    void OnFrame() override {
        if (Input::GetButton("Fire1")) ++framesHeld;
    }
    void Bind(Bindings& b) override { b.Op("Tap", &TapCounter::Tap); }
};

// Lock has the same anchoredPosition as Covered and is 40 units larger each way, so it reaches 20
// past every side, and it has no button of its own. Open sits 600 units to the left, clear of it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "TapCounter"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Open", "components": [
      {"type": "UiRect", "anchoredPosition": [-300, 0], "sizeDelta": [300, 200]},
      {"type": "UiImage"}, {"type": "UiButton", "target": "Counter", "operation": "Tap"}]},
    {"name": "Covered", "components": [
      {"type": "UiRect", "anchoredPosition": [300, 0], "sizeDelta": [300, 200]},
      {"type": "UiImage"}, {"type": "UiButton", "target": "Counter", "operation": "Tap"}]},
    {"name": "Lock", "components": [
      {"type": "UiRect", "anchoredPosition": [300, 0], "sizeDelta": [340, 240]}, {"type": "UiImage"}]}
  ]}]})";

struct Fixture {
    Engine engine;
    AppRuntime runtime{engine};
    InputScript script;
    TapCounter* counter = nullptr;
    Fixture() {
        ComponentRegistry::Register<TapCounter>();
        std::string err;
        RuntimeConfig cfg;
        EXPECT_TRUE(runtime.Start(cfg, &err)) << err;
        EXPECT_TRUE(LoadSceneText(engine, kScene, "taps.json", &err)) << err;
        counter = engine.world().FindObject("Counter")->GetComponent<TapCounter>();
    }
    bool Run(const std::vector<std::string>& lines, int frames, std::string* err) {
        if (!script.Parse(lines, "test.input", err)) return false;
        auto locate = [&](const std::string& p, Vec2& c) { return runtime.LocateUi(p, c); };
        if (!script.Validate(locate, err)) return false;
        script.SetLocator(locate);
        engine.SetInputFeed(&script);
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
        return true;
    }
};

TEST(InputScript, TapsAnOpenButtonButNotACoveredOne) {
    Fixture f;
    std::string err;
    ASSERT_TRUE(f.Run({"tap Canvas/Open", "wait 5", "tap Canvas/Covered", "wait 5", "tap Canvas/Open"}, 30, &err)) << err;
    // Covered calls the same operation on the same counter, so a press that got through Lock would
    // make this 3.
    EXPECT_EQ(f.counter->taps, 2);
}

TEST(InputScript, HoldsFireAndWaitsInFramesOrGameSeconds) {
    Fixture f;
    // Each frame of 1/60 s then advances game time by 1.2 / 60 = 0.02 s.
    f.engine.time().timeScale = 1.2f;
    std::string err;
    // 0.2 s of game time at 1.2 is 10 frames; then 5 frames held.
    ASSERT_TRUE(f.Run({"wait 0.2s", "fire down", "wait 5", "fire up"}, 40, &err)) << err;
    // The run goes on well past "fire up", so a button that failed to release would count more
    // than 5.
    EXPECT_EQ(f.counter->framesHeld, 5);
}

// Each wait fits on its own, their sum does not: the wait saturates and holds to the end
// instead of wrapping round to a frame in the past (undefined behaviour, and a wait skipped).
TEST(InputScript, WaitsThatAddUpPastTheLimitSaturate) {
    InputScript script;
    std::string err;
    // The second count is 2^63 - 1024, the largest double below 2^63, so it is accepted alone.
    // Adding 2000 passes LLONG_MAX by 977.
    ASSERT_TRUE(script.Parse({"wait 2000", "wait 9223372036854774784", "fire down"}, "t.input", &err)) << err;
    RawInput raw;
    for (long long frame : {0LL, 1999LL, 2000LL, 2001LL, 1000000LL, LLONG_MAX - 1}) {
        script.Sample(frame, raw);
        EXPECT_FALSE(raw.fire1) << frame;
    }
    // The pending "fire down" is never reached, so the script still has work left.
    EXPECT_FALSE(script.finished());
}

TEST(InputScript, MalformedLinesAndUnknownElementsAreRefusedBeforeTheRun) {
    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    // Line numbers count comments and blank lines, hence 3 in the last case. That case needs the
    // locator, so it is Validate that refuses it, not Parse.
    const std::vector<Case> cases = {
        {{"down 10% 20%", "jump"}, "test.input:2: unknown command 'jump'"},
        {{"wait soon"}, "test.input:1: bad wait"},
        {{"down 10%"}, "test.input:1: down takes a position X Y"},
        {{"fire sideways"}, "test.input:1: fire takes down or up"},
        {{"key esc"}, "test.input:1: key takes a key name"},
        {{"key M"}, "test.input:1: key takes a key name"},
        // A count no 64-bit frame number holds: refused before any cast.
        {{"wait 1e300"}, "test.input:1: wait is too long: 'wait 1e300'"},
        {{"wait 9223372036854775808"}, "test.input:1: wait is too long"},
        {{"\x1b]0;title\x07"}, "test.input:1: unknown command '\\x1b]0;title\\x07'"},
        {{"# fine", "", "tap Canvas/Nowhere"}, "test.input:3: no UI element at 'Canvas/Nowhere'"},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::string err;
        EXPECT_FALSE(f.Run(c.lines, 1, &err));
        // Only the start of the message is compared, so a case may leave out the tail.
        EXPECT_EQ(err.substr(0, c.error.size()), c.error) << err;
        EXPECT_EQ(f.engine.time().frameCount, 0);
    }
}

}  // namespace
}  // namespace gc
