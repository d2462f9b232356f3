#pragma once
// A picked-up coin flies from where it was taken to the coin counter on the screen, in a
// straight line and shrinking, and is then removed. The vehicle calls StartCoinMovie once per
// coin; the stored balance is the vehicle's business, not this script's.
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"

namespace game {

class CoinCollect : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "CoinCollect";
    static constexpr float kShrinkSeconds = 5;

    gc::Ref<gc::GameObject> target;        // the coin counter on the screen
    gc::Ref<gc::GameObject> coinTemplate;  // the flying coin
    gc::Ref<gc::Camera> cam;               // the main camera when unset
    float speed = 0;                       // flight progress per second

    void Fields(gc::FieldVisitor& v) override {
        v("target", target);
        v.Asset("coinTemplate", coinTemplate);
        v("cam", cam);
        v("speed", speed);
    }
    void OnFirstFrame() override;

    // Sends a new coin from the world point `_intial` to the counter; the first step of the
    // flight happens inside this call.
    void StartCoinMovie(gc::Vec3 _intial);
    // The world point under the counter, at the depth of the lane.
    gc::Vec3 EndPoint() const;
    gc::Sequence MoveCoin(gc::Ref<gc::GameObject> obj, gc::Vec3 startPos, gc::Vec3 endPos);

private:
    gc::Vec3 CounterOnScreen() const;
};

}  // namespace game
