#pragma once
// A look for short-lived world text such as pick-up pop-ups: each new one takes the lowest slot
// free among its live siblings and is drawn that many steps higher, pops in, and fades out over
// the end of its life. It moves nothing: the object's own position is left to its scripts.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/TextLabel3D.h"

namespace gc {

class PopUpStack : public Behaviour {
public:
    static constexpr const char* kTypeName = "PopUpStack";
    Vec3 step{0, 0.9f, 0};  // drawn offset per slot, world units
    float life = 2;         // game seconds, the same as the pop-up's own
    float fadeFrom = 0.6f;  // fraction of the life after which it fades
    float slotHold = 0.6f;  // a slot is taken for this fraction of the life

    int slot() const { return slot_; }
    float age() const { return age_; }

    void Fields(FieldVisitor& v) override {
        v("step", step);
        v("life", life);
        v("fadeFrom", fadeFrom);
        v("slotHold", slotHold);
    }

    void OnCreate() override {
        std::vector<bool> taken;
        if (Transform* parent = transform()->parent()) {
            for (Transform* t : parent->children()) {
                auto* other = t->gameObject()->GetComponent<PopUpStack>();
                if (!other || other == this || other->slot_ < 0 || other->age_ >= other->life * other->slotHold) continue;
                if (taken.size() <= static_cast<size_t>(other->slot_)) taken.resize(other->slot_ + 1, false);
                taken[other->slot_] = true;
            }
        }
        slot_ = 0;
        while (static_cast<size_t>(slot_) < taken.size() && taken[slot_]) ++slot_;
        Apply();
    }

    void OnFrame() override {
        age_ += Time::deltaTime();
        Apply();
    }

private:
    void Apply() {
        auto* label = gameObject()->GetComponent<TextLabel3D>();
        if (!label) return;
        const float k = life > 0 ? age_ / life : 1;
        const float pop = k < 0.06f ? 0.7f + 5.0f * k : 1.0f;  // a quick swell as it appears
        label->drawScale = pop;
        label->drawOffset = step * static_cast<float>(slot_);
        const float fade = fadeFrom < 1 ? (k - fadeFrom) / (1 - fadeFrom) : 0;
        label->opacity = 1 - Clamp01(fade);
    }

    int slot_ = -1;
    float age_ = 0;
};

}  // namespace gc
