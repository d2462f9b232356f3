#pragma once
// A trigger box that only makes itself known; entering it has no effect.
#include "platform/core/Engine.h"

namespace game {

class BoxTrigger : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "BoxTrigger";

    static inline gc::Instance<BoxTrigger> instance;

    bool flag1 = false;  // not used

    void Fields(gc::FieldVisitor& v) override { v("flag1", flag1); }
    void OnCreate() override { instance = this; }
};

}  // namespace game
