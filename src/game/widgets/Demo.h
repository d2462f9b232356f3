#pragma once
// The countdown timer's sample client: four timers of 6, 4, 15 and 25 seconds started on the
// first frame, each writing "Timer N ended" to the log when it runs out.
#include "game/widgets/Timer.h"
#include "platform/core/Engine.h"

namespace game {

class Demo : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Demo";

    gc::Ref<Timer> timer1, timer2, timer3, timer4;

    void Fields(gc::FieldVisitor& v) override {
        v("timer1", timer1);
        v("timer2", timer2);
        v("timer3", timer3);
        v("timer4", timer4);
    }
    void OnFirstFrame() override;
};

}  // namespace game
