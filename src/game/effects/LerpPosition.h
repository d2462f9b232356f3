#pragma once
// A follower with a target and an offset. It only looks at the target: nothing in the game
// needs it to move yet.
#include "platform/core/Engine.h"

namespace game {

class LerpPosition : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "LerpPosition";

    gc::Ref<gc::GameObject> target;  // the object whose transform it would follow
    gc::Vec3 offset;

    void Fields(gc::FieldVisitor& v) override {
        v("target", target);
        v("offset", offset);
    }
    void OnFrame() override;
};

}  // namespace game
