// Canvas scaling and rect layout.
#include <cmath>

#include "platform/ui/UiFixture.h"

namespace gc::test {
namespace {

void ExpectRect(const Rect& r, Rect expected, float tol = 1e-3f) {
    EXPECT_NEAR(r.x, expected.x, tol);
    EXPECT_NEAR(r.y, expected.y, tol);
    EXPECT_NEAR(r.width, expected.width, tol);
    EXPECT_NEAR(r.height, expected.height, tol);
}

TEST(CanvasScale, ScaleWithScreenSize) {
    struct Case {
        int w, h;
        ScreenMatchMode mode;
        float match;
        float scale;
    };
    const float mixed = std::sqrt((800.0f / 1080) * (600.0f / 1920));
    const Case cases[] = {
        {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
        {540, 960, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
        {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.3f, 1},
        {800, 600, ScreenMatchMode::MatchWidthOrHeight, 0.5f, mixed},
        {800, 600, ScreenMatchMode::MatchWidthOrHeight, 0, 800.0f / 1080},
        {800, 600, ScreenMatchMode::MatchWidthOrHeight, 1, 600.0f / 1920},
        {800, 600, ScreenMatchMode::Expand, 0, 600.0f / 1920},
        {800, 600, ScreenMatchMode::Shrink, 0, 800.0f / 1080},
    };
    Canvas c;
    for (const Case& k : cases) {
        c.screenMatchMode = k.mode;
        c.match = k.match;
        EXPECT_NEAR(c.ScaleFactor(k.w, k.h), k.scale, 1e-5f) << k.w << "x" << k.h << " match " << k.match;
        Rect r = c.RectFor(k.w, k.h);
        EXPECT_NEAR(r.width * k.scale, static_cast<float>(k.w), 1e-2f);
        EXPECT_NEAR(r.height * k.scale, static_cast<float>(k.h), 1e-2f);
    }
}

TEST_F(UiFixture, AnchorsPivotAndSizeFollowTheRectTransformRules) {
    Window(1080, 1920);
    // Top-right corner, pivot at its own top-right, 20 units in from both edges.
    UiRect* corner = Element("Corner", {1, 1}, {-20, -20}, {200, 100});
    corner->pivot = {1, 1};
    ExpectRect(corner->WorldRect(), {860, 1800, 200, 100});
    // Stretched across the bottom with 10-unit margins, 150 tall.
    UiRect* bar = Element("Bar", {0, 0}, {0, 100}, {-20, 150});
    bar->anchorMax = {1, 0};
    ExpectRect(bar->WorldRect(), {10, 25, 1060, 150});
    // A child filling its parent, and one centred in it, through a plain grouping object.
    GameObject* group = engine.world().CreateObject("Group", &bar->gameObject()->transform());
    UiRect* fill = Element("Fill", {0, 0}, {}, {}, group);
    fill->Fill();
    ExpectRect(fill->WorldRect(), bar->WorldRect());
    UiRect* icon = Element("Icon", {0.5f, 0.5f}, {0, 0}, {50, 50}, bar->gameObject());
    ExpectRect(icon->WorldRect(), {515, 75, 50, 50});
    // The transform scales about the pivot, children included; its position offsets.
    bar->gameObject()->transform().SetLocalScale({2, 2, 1});
    ExpectRect(bar->WorldRect(), {-520, -50, 2120, 300});
    ExpectRect(icon->WorldRect(), {490, 50, 100, 100});
    icon->gameObject()->transform().SetLocalPosition({5, 0, 0});
    ExpectRect(icon->WorldRect(), {500, 50, 100, 100});
}

TEST_F(UiFixture, ScreenRectFollowsTheWindow) {
    UiRect* e = Element("E", {0.5f, 1}, {0, -100}, {400, 200});
    Window(540, 960);
    ExpectRect(e->WorldRect(), {340, 1720, 400, 200});
    ExpectRect(e->ScreenRect(), {170, 860, 200, 100});
    Window(1080, 1920);
    ExpectRect(e->ScreenRect(), {340, 1720, 400, 200});
    // A landscape window: the canvas is wider than the reference and keeps the element at the top.
    canvas->match = 0.5f;
    Window(800, 600);
    float s = canvas->scaleFactor();
    Rect c = canvas->rect();
    ExpectRect(e->WorldRect(), {c.width / 2 - 200, c.height - 200, 400, 200});
    ExpectRect(e->ScreenRect(), {400 - 200 * s, 600 - 200 * s, 400 * s, 200 * s});
}

}  // namespace
}  // namespace gc::test
