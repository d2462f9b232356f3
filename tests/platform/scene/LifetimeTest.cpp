// Lifetime: an object inactive in its template starts counting when it is first switched on,
// and ends at its time or on leaving its area, whichever comes first.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/Lifetime.h"

namespace gc {
namespace {

constexpr float kFrame = 1.0f / 50;  // 0.02 s at time scale 1

TEST(Lifetime, EndsAtItsTimeCountedFromActivationOrOnLeavingItsArea) {
    const struct {
        const char* what;
        float seconds;
        Vec3 step;  // moved each frame
        int endsAfterFrames;  // frames after activation; -1: still there at 200
    } cases[] = {
        {"time only", 1.0f, {}, 51},
        {"leaves through the far end first", 1.0f, {0, 1, 0}, 11},
        {"leaves sideways", 0, {-1, 0, 0}, 9},
        {"neither", 0, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject* piece = engine.world().CreateObject("Piece");
        piece->SetActive(false);
        auto* life = piece->AddComponent<Lifetime>();
        life->seconds = c.seconds;
        life->areaMin = {-8, -6, -2};
        life->areaMax = {8, 10, 2};
        Ref<GameObject> ref = piece;
        for (int i = 0; i < 30; ++i) engine.Frame(kFrame);  // not counting while switched off
        ASSERT_TRUE(ref);
        piece->SetActive(true);
        int frames = 0;
        while (ref && frames < 200) {
            ref->transform().TranslateWorld(c.step);
            engine.Frame(kFrame);
            ++frames;
        }
        EXPECT_EQ(ref ? -1 : frames, c.endsAfterFrames);
    }
}

}  // namespace
}  // namespace gc
