// The countdown timer: ticks, displays, pause, restarts, ends and its callbacks, on game time
// (frames of 0.02 s); then the sample client with four timers, in code and in its sandbox scene.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppRuntime.h"
#include "game/widgets/Demo.h"
#include "game/widgets/Timer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60;  // 0.02 s of game time at time scale 1.2
// Kept a little above the 0.02 s frame, so a tick that lands a full frame late still passes
// despite rounding in the summed time.
constexpr double kSlack = 0.021;     // one frame: a tick lands in the frame that reaches it

struct Shown {
    double at;
    std::string text;
    float fill;
};

class TimerTest : public ::testing::Test {
protected:
    gc::Engine engine;
    Timer* timer = nullptr;
    gc::UiText* text = nullptr;
    gc::UiImage* fill = nullptr;
    std::vector<Shown> shown;  // every change of the display, with the game time it happened

    TimerTest() {
        engine.time().timeScale = 1.2f;
        timer = Make("Timer");
        text = timer->uiText.Get();
        fill = timer->uiFillImage.Get();
    }

    // Builds a timer with its own text and fill image as child objects, so destroying the timer's
    // object takes the displays with it. Tests that need several timers call this again; the
    // fixture's text and fill keep pointing at the first one.
    Timer* Make(const std::string& name) {
        gc::GameObject* o = engine.world().CreateObject(name);
        auto* t = o->AddComponent<Timer>();
        t->uiText = engine.world().CreateObject("Text", &o->transform())->AddComponent<gc::UiText>();
        t->uiFillImage = engine.world().CreateObject("Fill", &o->transform())->AddComponent<gc::UiImage>();
        t->uiFillImage->fillMethod = gc::FillMethod::Horizontal;
        t->ResetTimer();
        return t;
    }

    double Now() { return engine.time().time; }
    // Adds an entry when the text or the fill differs from the last entry, so the size of shown
    // counts display changes, not frames. The check for an empty list must come first, because
    // back() on an empty vector is undefined.
    void Note() {
        if (shown.empty() || shown.back().text != text->text || shown.back().fill != fill->fillAmount())
            shown.push_back({Now(), text->text, fill->fillAmount()});
    }
    // Steps whole frames until game time reaches t, so it can stop up to one frame past it. The
    // time scale must be above zero or the loop never ends, and the displays must still exist
    // because Note reads them after each frame.
    void RunUntil(double t) {
        while (Now() < t) {
            engine.Frame(kFrame);
            Note();
        }
    }
};

// A duration of 6 gives six changes, 6 down to 1, at seconds 0 to 5. Zero is not reported as a
// change: second 6 brings the end callback instead, and the display's seventh state, 00:00 with an
// empty fill.
TEST_F(TimerTest, CountsDownWholeSecondsAndEnds) {
    std::vector<std::pair<double, int>> changes;
    std::vector<double> ends;
    timer->SetDuration(6)
        .OnChange([&](int s) { changes.emplace_back(Now(), s); })
        .OnEnd([&] { ends.push_back(Now()); })
        .Begin();
    // Begin shows the first second within the call, so this records 00:06 at time 0, before any
    // frame has run.
    Note();
    RunUntil(8);

    ASSERT_EQ(changes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(changes[i].second, 6 - i);
        EXPECT_NEAR(changes[i].first, i, kSlack);
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], 6, kSlack);

    ASSERT_EQ(shown.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].text, "00:0" + std::to_string(6 - i));
        EXPECT_FLOAT_EQ(shown[i].fill, (6 - i) / 6.0f);
        EXPECT_NEAR(shown[i].at, i, kSlack);
    }
    EXPECT_EQ(shown[6].text, "00:00");
    EXPECT_FLOAT_EQ(shown[6].fill, 0);
    // Ending clears the duration too, so a later countdown needs a new SetDuration.
    EXPECT_EQ(timer->Duration(), 0);
    EXPECT_EQ(timer->RunningSequenceCount(), 0);
}

// Ticks at 0, 1 and 2 show 6, 5 and 4. Those at 3 and 4 fall into the pause and take nothing off,
// and the tick at 5 shows 3. Two lost ticks move the end from 6 to 8. The odd 0.05 keeps each
// switch more than a frame away from a tick.
TEST_F(TimerTest, PausedTicksLeaveTheCountStanding) {
    std::vector<bool> pauses;
    double endedAt = -1;
    timer->SetDuration(6)
        .OnPause([&](bool p) { pauses.push_back(p); })
        .OnEnd([&] { endedAt = Now(); })
        .Begin();
    RunUntil(2.05);
    timer->SetPaused(true);
    EXPECT_TRUE(timer->IsPaused());
    RunUntil(4.05);
    EXPECT_EQ(text->text, "00:04");
    timer->SetPaused(false);
    RunUntil(5.05);
    EXPECT_EQ(text->text, "00:03");
    RunUntil(9);
    EXPECT_NEAR(endedAt, 8, kSlack);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// By 2.5 the timer has shown 6, 5 and 4 and has 3 left. The second Begin shows 3 at once and sets
// a new rhythm: 2 at 3.5, 1 at 4.5, the end at 5.5. Had the first countdown's ticks gone on beside
// it, the seconds would run out sooner.
TEST_F(TimerTest, BeginningAgainGoesOnFromTheSecondsLeft) {
    int begins = 0;
    double endedAt = -1;
    timer->SetDuration(6).OnBegin([&] { ++begins; }).OnEnd([&] { endedAt = Now(); }).Begin();
    RunUntil(2.5);
    EXPECT_EQ(text->text, "00:04");
    timer->Begin();
    EXPECT_EQ(text->text, "00:03") << "the next second shows at once";
    RunUntil(7);
    EXPECT_EQ(begins, 2);
    EXPECT_NEAR(endedAt, 5.5, kSlack);
}

// With no duration set, both callbacks run before Begin returns, begin first, without a frame
// being needed.
TEST_F(TimerTest, BeginningWithNoSecondsLeftEndsWithinTheCall) {
    std::vector<std::string> calls;
    timer->OnBegin([&] { calls.push_back("begin"); }).OnEnd([&] { calls.push_back("end"); }).Begin();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "end"}));

    // The end reset the timer: begun again, it ends at once and calls nobody.
    timer->Begin();
    RunUntil(2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(text->text, "00:00");
    EXPECT_EQ(timer->RunningSequenceCount(), 0);
}

// The two changes are for seconds 2 and 1. The end drops the callbacks along with the duration, so
// the bare Begin afterwards leaves both counters as they were.
TEST_F(TimerTest, AnEndedTimerBegunWithoutADurationEndsAtOnce) {
    int changes = 0, ends = 0;
    timer->SetDuration(2).OnChange([&](int) { ++changes; }).OnEnd([&] { ++ends; }).Begin();
    RunUntil(3);
    ASSERT_EQ(ends, 1);
    timer->Begin();
    RunUntil(5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(text->text, "00:00");
}

// Minutes are not folded into hours and may grow past two digits: 6000 s is 100:00, while 425 s is
// 7 * 60 + 5 and gives 07:05. The first tick shows the whole duration, hence the full fill in each
// case.
TEST_F(TimerTest, ShowsMinutesAndSecondsOnTheFirstTick) {
    const std::pair<int, const char*> cases[] = {
        {90, "01:30"}, {425, "07:05"}, {59, "00:59"}, {60, "01:00"}, {6000, "100:00"}};
    for (const auto& [seconds, expected] : cases) {
        timer->SetDuration(seconds).Begin();
        EXPECT_EQ(text->text, expected) << seconds;
        EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
        // Ends the countdown so that the next case starts from a reset timer.
        timer->End();
    }
}

// Calls UpdateUI directly, with no countdown running. 45 of 90 fills half, 9 of 4 reads 1 rather
// than 2.25, and a duration of 0 reads 0 instead of dividing by it.
TEST_F(TimerTest, FillIsTheShareOfTheDurationAndEmptyWithoutOne) {
    const struct {
        int duration, seconds;
        float fill;
    } cases[] = {{90, 45, 0.5f}, {90, 90, 1}, {4, 9, 1}, {0, 5, 0}};
    for (const auto& c : cases) {
        timer->SetDuration(c.duration);
        timer->UpdateUI(c.seconds);
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill) << c.duration << " " << c.seconds;
    }
}

// End called by hand at 2.5 runs the end callback once and clears the display, though 10 s were
// set.
TEST_F(TimerTest, EndStopsTheCountdownItEnds) {
    int ends = 0, laterEnds = 0, laterChanges = 0;
    timer->SetDuration(10).OnEnd([&] { ++ends; }).Begin();
    RunUntil(2.5);
    timer->End();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(text->text, "00:00");

    // Configured again but not begun: nothing left over ticks it or calls its end.
    timer->SetDuration(5).OnChange([&](int) { ++laterChanges; }).OnEnd([&] { ++laterEnds; });
    // This stretch covers seconds 3, 4 and 5, when the ended countdown would have ticked.
    // SetDuration alone changes the seconds left to 5 but not the display.
    RunUntil(5);
    EXPECT_EQ(laterChanges, 0);
    EXPECT_EQ(laterEnds, 0);
    EXPECT_EQ(text->text, "00:00");
    EXPECT_EQ(timer->remainingSeconds(), 5);

    // Begun at about 5, the new countdown ends at about 10, inside the run to 11. The first end
    // callback stays at one call, as it was not carried over.
    timer->Begin();
    RunUntil(11);
    EXPECT_EQ(laterChanges, 5);
    EXPECT_EQ(laterEnds, 1);
    EXPECT_EQ(ends, 1);
}

// The durations 1, 2 and 2 put the ends at 1, 3 and 5. A countdown begun inside the end callback
// survives only if the timer resets itself before calling back; a reset afterwards would wipe the
// new duration and callbacks.
TEST_F(TimerTest, TheEndCallbackMayStartTheNextCountdown) {
    std::vector<double> ends;
    // The type is written out because the lambda refers to itself by name, and it must stay in
    // scope while the timer may still call it. The third call starts nothing, which leaves the
    // duration at 0.
    std::function<void()> again = [&] {
        ends.push_back(Now());
        if (ends.size() < 3) timer->SetDuration(2).OnEnd(again).Begin();
    };
    timer->SetDuration(1).OnEnd(again).Begin();
    RunUntil(7);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_NEAR(ends[0], 1, kSlack);
    EXPECT_NEAR(ends[1], 3, kSlack);
    EXPECT_NEAR(ends[2], 5, kSlack);
    EXPECT_EQ(timer->Duration(), 0);
}

// The changes 5, 4 and 3 come at 0, 1 and 2, so End runs in the middle of the third tick. When
// that tick resumes it must not take another second off or redraw, or the count would not stay at
// 0 with an empty display.
TEST_F(TimerTest, EndingFromTheChangeCallbackLeavesNoSecondsBehind) {
    int ends = 0;
    timer->SetDuration(5)
        .OnChange([&](int s) {
            if (s == 3) timer->End();
        })
        .OnEnd([&] { ++ends; })
        .Begin();
    RunUntil(6);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer->remainingSeconds(), 0);
    EXPECT_EQ(text->text, "00:00");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
}

// The two changes are the ticks at 0 and 1. The 300 frames make 6 s of game time, well past the
// end due at 5. They are stepped directly because RunUntil would read the destroyed text and
// image.
TEST_F(TimerTest, ADestroyedTimerStopsCounting) {
    int changes = 0, ends = 0;
    timer->SetDuration(5).OnChange([&](int) { ++changes; }).OnEnd([&] { ++ends; }).Begin();
    RunUntil(1.5);
    engine.world().Destroy(timer->gameObject());
    for (int i = 0; i < 300; ++i) engine.Frame(kFrame);  // the displays went with it
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ends, 0);
}

// Logged lines with the game time each appeared at.
std::vector<std::pair<std::string, double>> RunAndCollectEnds(gc::Engine& engine, double until) {
    std::vector<std::pair<std::string, double>> seen;
    // Starting at the current end of the log skips lines left by earlier tests.
    size_t read = gc::Log::Lines().size();
    while (engine.time().time < until) {
        engine.Frame(kFrame);
        const auto& lines = gc::Log::Lines();
        // The index carries over between frames, so each line is looked at once and gets the time
        // of the frame that logged it.
        for (; read < lines.size(); ++read)
            if (lines[read].starts_with("Timer ")) seen.emplace_back(lines[read], engine.time().time);
    }
    return seen;
}

// Expects the ends in order of time, not of timer number. The size is asserted first because the
// loop indexes seen.
void ExpectDemoEnds(const std::vector<std::pair<std::string, double>>& seen) {
    const std::pair<const char*, double> expected[] = {
        {"Timer 2 ended", 4}, {"Timer 1 ended", 6}, {"Timer 3 ended", 15}, {"Timer 4 ended", 25}};
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        // The first frame comes one frame in.
        EXPECT_NEAR(seen[i].second, expected[i].second + kFrame * 1.2, kSlack);
    }
}

// The fixture's own timer serves as the first of the four. The last end is due at about 25.02, so
// running to 26 leaves room for it.
TEST_F(TimerTest, TheDemoRunsFourTimersAndLogsEachEnd) {
    auto* demo = engine.world().CreateObject("Demo")->AddComponent<Demo>();
    demo->timer1 = timer;
    demo->timer2 = Make("Timer2");
    demo->timer3 = Make("Timer3");
    demo->timer4 = Make("Timer4");
    ExpectDemoEnds(RunAndCollectEnds(engine, 26));
}

TEST(TimerSandbox, TheSandboxSceneShowsTheDemoCountingDown) {
    gc::Engine engine;
    gc::AppRuntime runtime{engine};
    std::string err;
    ASSERT_TRUE(runtime.Start(gc::RuntimeConfig{}, &err)) << err;
    ASSERT_TRUE(engine.scenes().LoadFileNow(std::string(GATECRASH_ASSET_DIR) + "/scenes/widgets-sandbox.json", &err))
        << err;
    engine.time().timeScale = 1.2f;
    gc::GameObject* demoObject = engine.world().FindObject("Demo");
    ASSERT_NE(demoObject, nullptr);
    Demo* demo = demoObject->GetComponent<Demo>();
    ASSERT_NE(demo, nullptr);
    // Each reference is asserted before it is followed, so a broken link in the scene fails here
    // instead of crashing further down.
    for (const gc::Ref<Timer>* t : {&demo->timer1, &demo->timer2, &demo->timer3, &demo->timer4}) {
        ASSERT_TRUE(*t);
        EXPECT_TRUE((*t)->uiText && (*t)->uiFillImage) << (*t)->gameObject()->name();
    }
    // The demo begins its timers in this frame, so the third already shows its full 15 s. Times
    // are read from the engine's clock, so this frame is the one-frame offset that ExpectDemoEnds
    // adds.
    engine.Frame(kFrame);
    EXPECT_EQ(demo->timer3->uiText->text, "00:15");
    EXPECT_FLOAT_EQ(demo->timer3->uiFillImage->fillAmount(), 1);
    ExpectDemoEnds(RunAndCollectEnds(engine, 26));
    runtime.Stop();
}

}  // namespace
}  // namespace game
