// A UI element's outline and corners grow and shrink with its own and its parents' scale, as
// the rest of its quad does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UiFixture.h"

namespace gc {
namespace {

constexpr int kW = 540, kH = 960;  // the canvas draws at half its 1080 x 1920 units

struct UiScale : test::UiFixture {};

TEST_F(UiScale, OutlineWidthFollowsTheScaleOfTheElementAndItsParents) {
    render::GlContext context;
    std::string error;
    if (!context.CreateOffscreen(kW, kH, &error)) GTEST_SKIP() << "no offscreen GL: " << error;
    render::Renderer renderer;
    ASSERT_TRUE(renderer.Init(kW, kH));
    Window(kW, kH);

    struct Case {
        const char* name;
        Vec3 parentScale, ownScale;
        int outlinePixels;  // 10 canvas units at half size, times the smaller scale axis
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, 5},
        {"scaled itself", {1, 1, 1}, {2, 2, 1}, 10},
        {"scaled by its parent", {2, 2, 1}, {1, 1, 1}, 10},
        {"both, unevenly", {0.5f, 0.5f, 1}, {6, 4, 1}, 10},
    };
    UiRect* group = Element("Group", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    UiRect* panel = Element("Panel", {0.5f, 0.5f}, {0, 0}, {200, 100}, group->gameObject());
    auto* image = panel->gameObject()->AddComponent<UiImage>();
    image->color = Color::Hex(0x808080);
    image->outlineColor = Color::Hex(0xFF0000);
    image->outlineWidth = 10;
    image->cornerRadius = 12;
    SceneRenderer scene;
    std::vector<uint8_t> px;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->gameObject()->transform().SetLocalScale(c.parentScale);
        panel->gameObject()->transform().SetLocalScale(c.ownScale);
        scene.Build(engine, kW, kH);
        renderer.Draw(scene.frame());
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(px, w, h));
        // Along the middle row from the panel's left edge: red for the outline, then grey.
        const float sx = c.parentScale.x * c.ownScale.x;
        const int left = static_cast<int>(kW / 2 - 50 * sx);
        int red = 0;
        for (int x = left; x < kW / 2; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(kH / 2) * w + x) * 4];
            if (p[0] > 200 && p[1] < 60) ++red;
            else if (red > 0) break;
        }
        EXPECT_NEAR(red, c.outlinePixels, 1);
    }
}

}  // namespace
}  // namespace gc
