/*
 * Runs a countdown as a sequence that ticks once a second. The chained setters only store values;
 * Begin starts UpdateTimer, which reports and shows the seconds left, takes one off and waits.
 * Reaching zero leads to Finish, and End goes there early, so both ways reset the timer before the
 * end callback runs.
 */
#include "game/widgets/Timer.h"

#include <algorithm>
#include <cstdio>

namespace game {

void Timer::Bind(gc::Bindings& b) {
    b.Op("Begin", &Timer::Begin);
    b.Op("End", &Timer::End);
    b.Op("ResetTimer", &Timer::ResetTimer);
}

Timer& Timer::SetDuration(int seconds) {
    // Both are set, so the fill starts at a share of 1.
    duration_ = remainingDuration = seconds;
    return *this;
}

Timer& Timer::OnBegin(std::function<void()> action) {
    onTimerBeginAction = std::move(action);
    return *this;
}

Timer& Timer::OnChange(std::function<void(int)> action) {
    onTimerChangeAction = std::move(action);
    return *this;
}

Timer& Timer::OnEnd(std::function<void()> action) {
    onTimerEndAction = std::move(action);
    return *this;
}

Timer& Timer::OnPause(std::function<void(bool)> action) {
    onTimerPauseAction = std::move(action);
    return *this;
}

// Callbacks are called through copies: one may replace or clear itself while it runs.

void Timer::Begin() {
    if (auto begin = onTimerBeginAction) begin();
    // Without this a second Begin would leave two sequences, each taking a second off per tick.
    StopAllSequences();
    StartSequence(UpdateTimer());
}

void Timer::SetPaused(bool paused) {
    isPaused_ = paused;
    if (auto pause = onTimerPauseAction) pause(paused);
}

void Timer::End() {
    // A countdown left running would tick on into whatever the timer is configured with next.
    StopAllSequences();
    Finish();
}

void Timer::Finish() {
    // Moved out first, because ResetTimer clears the stored callbacks.
    std::function<void()> end = std::move(onTimerEndAction);
    ResetTimer();
    if (end) end();
}

void Timer::ResetTimer() {
    if (uiText) uiText->text = "00:00";
    if (uiFillImage) uiFillImage->SetFillAmount(0);
    remainingDuration = 0;
    duration_ = 0;
    isPaused_ = false;
    onTimerBeginAction = nullptr;
    onTimerChangeAction = nullptr;
    onTimerEndAction = nullptr;
    onTimerPauseAction = nullptr;
}

void Timer::UpdateUI(int seconds) {
    if (uiText) {
        char buf[32];
        // 125 seconds print as "02:05"; from 100 minutes on, the minutes simply take a third
        // digit.
        std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
        uiText->text = buf;
    }
    if (uiFillImage) {
        // 15 seconds left of 60 give 0.25; a duration of 0 gives 0 instead of a division by zero.
        float share = duration_ == 0 ? 0.0f : static_cast<float>(seconds) / static_cast<float>(duration_);
        uiFillImage->SetFillAmount(std::clamp(share, 0.0f, 1.0f));
    }
}

gc::Sequence Timer::UpdateTimer() {
    while (remainingDuration > 0) {
        if (!isPaused_) {
            if (auto change = onTimerChangeAction) change(remainingDuration);
            UpdateUI(remainingDuration);
            // The change callback may have ended or reset the timer.
            remainingDuration = std::max(0, remainingDuration - 1);
        }
        // Waits while paused too, otherwise the loop would spin without ever giving the frame
        // back.
        co_await gc::Wait(1);
    }
    Finish();
}

}  // namespace game
