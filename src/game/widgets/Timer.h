#pragma once
// A reusable countdown: counts whole seconds down from a duration, shows the time left as
// mm:ss in a text label and as a share of the duration in a fill image, can be paused, and
// reports its begin, every shown second, pauses and its end to callbacks set by chained calls:
//   timer->SetDuration(30).OnChange([](int s) { ... }).OnEnd([] { ... }).Begin();
// An ended timer is reset (no duration, no callbacks), so it is configured anew before each
// Begin. The displays are optional: a timer without them still counts and calls back.
#include <functional>

#include "platform/core/Engine.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace game {

class Timer : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Timer";

    gc::Ref<gc::UiImage> uiFillImage;  // remaining / Duration
    gc::Ref<gc::UiText> uiText;        // "mm:ss"

    void Fields(gc::FieldVisitor& v) override {
        v("uiFillImage", uiFillImage);
        v("uiText", uiText);
    }
    void Bind(gc::Bindings& b) override;
    void OnCreate() override { ResetTimer(); }
    void OnDestroyed() override { StopAllSequences(); }

    int Duration() const { return duration_; }
    bool IsPaused() const { return isPaused_; }
    int remainingSeconds() const { return remainingDuration; }

    // Each event holds one callback; setting another replaces it.
    Timer& SetDuration(int seconds);
    Timer& OnBegin(std::function<void()> action);
    Timer& OnChange(std::function<void(int)> action);
    Timer& OnEnd(std::function<void()> action);
    Timer& OnPause(std::function<void(bool)> action);

    // Starts, or restarts from the seconds left (the next second shows at once).
    void Begin();
    // While paused the ticks go on once a second but the count stands still.
    void SetPaused(bool paused);
    // Ends the countdown now: the end callback runs and the timer is reset.
    void End();

    void ResetTimer();
    void UpdateUI(int seconds);
    gc::Sequence UpdateTimer();

private:
    // Resets first and then runs the end callback, so the callback may configure and begin
    // the timer again without that being wiped.
    void Finish();

    int duration_ = 0;
    bool isPaused_ = false;
    int remainingDuration = 0;
    std::function<void()> onTimerBeginAction;
    std::function<void(int)> onTimerChangeAction;
    std::function<void()> onTimerEndAction;
    std::function<void(bool)> onTimerPauseAction;
};

}  // namespace game
