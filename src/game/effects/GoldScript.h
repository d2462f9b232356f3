#pragma once
// A gold piece's one-time launch on its first frame: diagonally up the lane and to a side
// drawn at random. After that the physics moves it.
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

namespace game {

class GoldScript : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "GoldScript";
    static constexpr int kRight = 1, kLeft = 2;  // the sides randomCount can draw

    gc::Ref<gc::GameObject> topLoc;  // not used
    int forceCount = 0;              // launch strength
    int randomCount = 0;             // the side drawn: kRight or kLeft
    gc::Ref<gc::RigidBody> rb;

    void Fields(gc::FieldVisitor& v) override {
        v("topLoc", topLoc);
        v("forceCount", forceCount);
        v("randomCount", randomCount);
        v("rb", rb);
    }
    void OnFirstFrame() override;
};

}  // namespace game
