/*
 * Sets each timer's duration and end callback before Begin, because Begin starts counting from
 * whatever number of seconds the timer holds at that moment.
 */
#include "game/widgets/Demo.h"

#include "platform/core/Log.h"

namespace game {

void Demo::OnFirstFrame() {
    timer1->SetDuration(6).OnEnd([] { gc::Log::Write("Timer 1 ended"); }).Begin();
    timer2->SetDuration(4).OnEnd([] { gc::Log::Write("Timer 2 ended"); }).Begin();
    timer3->SetDuration(15).OnEnd([] { gc::Log::Write("Timer 3 ended"); }).Begin();
    timer4->SetDuration(25).OnEnd([] { gc::Log::Write("Timer 4 ended"); }).Begin();
}

}  // namespace game
