// Pop-ups that appear together stack upwards instead of piling up at one spot, and fade out
// over the end of their life; the object's own position is never touched.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/PopUpStack.h"

namespace gc {
namespace {

constexpr float kFrame = 1.0f / 50;

struct Fixture {
    Engine engine;
    GameObject* canvas = engine.world().CreateObject("WorldSpaceCanvas");
    PopUpStack* Add(const char* name) {
        GameObject* o = engine.world().CreateObject(name);
        o->transform().SetParent(&canvas->transform());
        o->AddComponent<TextLabel3D>()->text = "+2";
        return o->AddComponent<PopUpStack>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
};

TEST(PopUpStack, PopUpsTogetherTakeTheLowestFreeSlotsUpwards) {
    Fixture f;
    PopUpStack* a = f.Add("A");
    PopUpStack* b = f.Add("B");
    PopUpStack* c = f.Add("C");
    EXPECT_EQ(a->slot(), 0);
    EXPECT_EQ(b->slot(), 1);
    EXPECT_EQ(c->slot(), 2);
    f.Frames(1);
    const auto* labelC = c->gameObject()->GetComponent<TextLabel3D>();
    EXPECT_FLOAT_EQ(labelC->drawOffset.y, 2 * c->step.y);
    EXPECT_EQ(c->gameObject()->transform().position().y, 0) << "drawn higher, not moved";
    // Past their hold, the first slots are free again for the next pop-up.
    f.Frames(static_cast<int>(a->life * a->slotHold / kFrame) + 1);
    EXPECT_EQ(f.Add("D")->slot(), 0);
}

TEST(PopUpStack, FadesOutOverTheEndOfItsLife) {
    Fixture f;
    PopUpStack* p = f.Add("P");
    const auto* label = p->gameObject()->GetComponent<TextLabel3D>();
    f.Frames(static_cast<int>(p->life * p->fadeFrom / kFrame) - 1);
    EXPECT_FLOAT_EQ(label->opacity, 1);
    f.Frames(static_cast<int>(p->life * (1 - p->fadeFrom) / 2 / kFrame) + 1);
    EXPECT_GT(label->opacity, 0.3f);
    EXPECT_LT(label->opacity, 0.7f);
    f.Frames(static_cast<int>(p->life / kFrame));
    EXPECT_FLOAT_EQ(label->opacity, 0);
    EXPECT_EQ(label->color.a, 1) << "the colour is the scripts' own";
}

}  // namespace
}  // namespace gc
