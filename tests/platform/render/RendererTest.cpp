#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/BackgroundPass.h"
#include "platform/render/GlContext.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/Renderer.h"
#include "support/TempPath.h"

namespace gc::render {
namespace {

constexpr int kW = 540, kH = 960;
const Color kTop = Color::Hex(0xFF2000), kBottom = Color::Hex(0x0020FF);

struct Rgba {
    int r, g, b, a;
};

// One headless context and renderer for the whole suite; each test draws its own frame.
class RendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context_ = new GlContext;
        renderer_ = new Renderer;
        std::string error;
        if (!context_->CreateOffscreen(kW, kH, &error)) {
            skipReason_ = "no offscreen GL: " + error;
            return;
        }
        ASSERT_TRUE(renderer_->Init(kW, kH));
    }
    static void TearDownTestSuite() {
        if (renderer_) renderer_->Shutdown();
        delete renderer_;
        delete context_;
        renderer_ = nullptr;
        context_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(context_->MakeCurrent());
    }

    static RenderFrame Frame() {
        RenderFrame f;
        f.width = kW;
        f.height = kH;
        f.cameraPosition = {0, 0, -10};
        f.view = Mat4::LookToLH(f.cameraPosition, f.cameraForward, f.cameraUp);
        f.proj = Mat4::PerspectiveLH(60, float(kW) / kH, 0.1f, 100);
        f.clearTop = kTop;
        f.clearBottom = kBottom;
        return f;
    }
    static UiCommand Rect(UiRect r) { return {UiCommand::Rect, r, {}}; }
    static UiCommand Text(UiText t) { return {UiCommand::Text, {}, t}; }

    void Render(const RenderFrame& f) {
        renderer_->Draw(f);
        ASSERT_TRUE(renderer_->ReadPixels(pixels_, w_, h_));
        ASSERT_EQ(w_, kW);
        ASSERT_EQ(h_, kH);
    }
    Rgba At(int x, int y) const {
        const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * w_ + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Rgba p, Color c, int tolerance = 2) {
        return std::abs(p.r - int(std::lround(c.r * 255))) <= tolerance &&
               std::abs(p.g - int(std::lround(c.g * 255))) <= tolerance &&
               std::abs(p.b - int(std::lround(c.b * 255))) <= tolerance;
    }
    // Pixels in [x0,x1) x [y0,y1) that are not within tolerance of `c`.
    int CountDiffering(int x0, int y0, int x1, int y1, Color c) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(At(x, y), c, 8);
        return n;
    }

    static GlContext* context_;
    static Renderer* renderer_;
    static std::string skipReason_;
    std::vector<uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};
GlContext* RendererTest::context_ = nullptr;
Renderer* RendererTest::renderer_ = nullptr;
std::string RendererTest::skipReason_;

TEST_F(RendererTest, DrawsGradientLitBoxUiAndText) {
    RenderFrame f = Frame();
    MeshInstance box;
    box.model = Mat4::TRS({0, 0, 0}, Quat::Euler(20, 30, 0), {3, 3, 3});
    box.color = Color::Hex(0xFFC020);
    f.meshes.push_back(box);
    const Color panel = Color::Hex(0x3366CC);
    f.ui.push_back(Rect({40, 700, 460, 200, panel}));
    f.ui.push_back(Text({60, 720, 420, 80, "SCORE 1234", 56, Color::White(), TextAlign::Left}));
    f.ui.push_back(Text({60, 800, 420, 80, "ğşıİçöü \xE2\x82\xAC", 56, Color::White()}));
    Render(f);

    EXPECT_TRUE(Near(At(0, 0), kTop)) << At(0, 0).r << "," << At(0, 0).g << "," << At(0, 0).b;
    EXPECT_TRUE(Near(At(kW - 1, kH - 1), kBottom));
    EXPECT_EQ(At(0, 0).a, 255);
    // Mid-height between the two gradient ends, away from everything drawn.
    Rgba mid = At(5, kH / 2);
    EXPECT_NEAR(mid.r, (kTop.r + kBottom.r) / 2 * 255, 4);
    EXPECT_NEAR(mid.b, (kTop.b + kBottom.b) / 2 * 255, 4);

    // The panel keeps its exact colour where nothing is on it.
    EXPECT_TRUE(Near(At(270, 890), panel, 1));
    // The box covers the screen centre with a lit colour, neither background nor black.
    Rgba centre = At(kW / 2, kH / 2);
    EXPECT_FALSE(
        Near(centre, {(kTop.r + kBottom.r) / 2, (kTop.g + kBottom.g) / 2, (kTop.b + kBottom.b) / 2},
             20));
    EXPECT_GT(centre.r, 120);
    EXPECT_GT(centre.g, 60);
    EXPECT_LT(centre.b, centre.r);

    // Left-aligned text starts at its rect's left edge and ends where MeasureText says.
    int inked = CountDiffering(60, 720, 480, 800, panel);
    EXPECT_GT(inked, 800);
    int rightmost = 0;
    for (int y = 720; y < 800; ++y)
        for (int x = 60; x < 480; ++x)
            if (!Near(At(x, y), panel, 8)) rightmost = std::max(rightmost, x);
    EXPECT_NEAR(rightmost, 60 + renderer_->MeasureText("SCORE 1234", 56), 6);
    // Turkish letters and the replacement glyph ink the second line, centred in its rect.
    EXPECT_GT(CountDiffering(60, 800, 480, 880, panel), 800);
    EXPECT_EQ(CountDiffering(60, 800, 100, 880, panel), 0);
}

// The gradient is drawn after the opaque meshes, into the pixels they leave, and before the
// translucent ones, which blend with it.
TEST_F(RendererTest, TranslucentMeshesBlendWithTheGradientBehindThem) {
    RenderFrame f = Frame();
    MeshInstance glass;
    glass.model = Mat4::TRS({0, 0, 0}, Quat::Identity(), {3, 3, 3});
    glass.color = {1, 1, 1, 0.5f};
    glass.emissive = 1;  // unlit: its colour is exactly white
    f.meshes.push_back(glass);
    MeshInstance solid = glass;
    solid.model = Mat4::TRS({-4, 0, 0}, Quat::Identity(), {2, 2, 2});
    solid.color = Color::Hex(0x20C040);
    f.meshes.push_back(solid);
    Render(f);
    Rgba behind = At(kW / 2, kH / 2);
    const Color mid{(kTop.r + kBottom.r) / 2, (kTop.g + kBottom.g) / 2, (kTop.b + kBottom.b) / 2};
    EXPECT_TRUE(Near(behind, {(mid.r + 1) / 2, (mid.g + 1) / 2, (mid.b + 1) / 2}, 4))
        << behind.r << "," << behind.g << "," << behind.b;
    // The opaque box keeps its colour: the gradient does not paint over it.
    int x = 0;
    for (int i = 0; i < kW / 2; ++i)
        if (Near(At(i, kH / 2), Color::Hex(0x20C040), 2)) x = i;
    EXPECT_GT(x, 0) << "the opaque emissive box shows its own colour";
}

// Instances wholly outside the view are left out; one that only reaches in at the edge is drawn.
TEST_F(RendererTest, CullingKeepsWhatIsPartlyOnScreen) {
    RenderFrame f = Frame();  // at z = 0 the view spans x in about [-3.25, 3.25]
    auto box = [](Vec3 at, float size, Quat rot = Quat::Identity()) {
        MeshInstance m;
        m.model = Mat4::TRS(at, rot, {size, size, size});
        m.color = Color::Hex(0xE02060);
        m.emissive = 1;
        return m;
    };
    f.meshes.push_back(box({-4.1f, 0, 0}, 2));  // its right face reaches x -3.1
    f.meshes.push_back(box({4.2f, 2, 0}, 2, Quat::Euler(0, 0, 45)));  // a corner turned into view
    f.meshes.push_back(box({-9, 0, 0}, 2));                           // off to the left
    f.meshes.push_back(box({0, 0, -20}, 2));                          // behind the camera
    f.meshes.push_back(box({0, 0, 200}, 2));                          // past the far plane
    Render(f);
    EXPECT_EQ(renderer_->Stats().meshesCulled, 3);
    int left = 0, right = 0;
    for (int y = 0; y < kH; ++y) {
        left += Near(At(2, y), Color::Hex(0xE02060), 2);
        right += Near(At(kW - 3, y), Color::Hex(0xE02060), 2);
    }
    EXPECT_GT(left, 100) << "the box at the left edge is drawn";
    EXPECT_GT(right, 10) << "the turned box's corner at the right edge is drawn";
}

// The gradient is drawn only where large box faces do not certainly cover the picture: every
// pixel the boxes leave, beside their edges too, must still show it. A road runs from behind the
// camera to the distance (cut by the near plane) with a turned block on it; and a camera inside a
// box sees only its back faces, which are culled.
TEST_F(RendererTest, TheGradientFillsEveryPixelTheBoxesLeave) {
    const Color road = Color::Hex(0x00FF00), block = Color::Hex(0x00FFFF);
    auto box = [](Vec3 at, Quat rot, Vec3 size, Color c) {
        MeshInstance m;
        m.model = Mat4::TRS(at, rot, size);
        m.color = c;
        m.emissive = 1;
        return m;
    };
    struct Case {
        const char* name;
        std::vector<MeshInstance> meshes;
        bool mostlyCovered;
    };
    const Case cases[] = {
        {"road and block",
         {box({0, 0, 20}, Quat::Identity(), {6, 0.5f, 80}, road),
          box({1.5f, 1.5f, 4}, Quat::Euler(15, 35, 10), {2, 2.5f, 2}, block)},
         true},
        {"inside a box", {box({0, 3, -10}, Quat::Euler(0, 20, 0), {30, 30, 30}, road)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = Frame();
        f.cameraPosition = {0, 3, -10};
        f.cameraForward = Vec3{0, -0.25f, 1}.Normalized();
        f.view = Mat4::LookToLH(f.cameraPosition, f.cameraForward, f.cameraUp);
        f.meshes = c.meshes;
        std::vector<SkySpan> spans;
        SkySpans(f, f.proj * f.view, kW, kH, spans);
        long area = 0;
        for (const SkySpan& s : spans) area += long(s.x1 - s.x0) * (s.y1 - s.y0);
        if (c.mostlyCovered) {
            EXPECT_LT(area, long(kW) * kH * 3 / 4) << "the road keeps it off";
        }
        Render(f);
        int boxes = 0, wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgba p = At(x, y);
                if (Near(p, road, 1) || Near(p, block, 1)) {
                    ++boxes;
                    continue;
                }
                const float t = (kH - y - 0.5f) / kH;
                const Color want{kBottom.r + (kTop.r - kBottom.r) * t,
                                 kBottom.g + (kTop.g - kBottom.g) * t,
                                 kBottom.b + (kTop.b - kBottom.b) * t, 1};
                if (!Near(p, want, 2) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << p.r << "," << p.g << ","
                                  << p.b;
            }
        EXPECT_EQ(boxes > kW * kH / 4, c.mostlyCovered);
        EXPECT_EQ(wrong, 0);
    }
}

// A box's faces are lit in a frame of their own; every pixel must still show the lighting of a
// point seen from the camera, term for term: ambient and diffuse, the h^40 specular and the rim.
TEST_F(RendererTest, BoxFacesShowTheLightingOfEachPoint) {
    struct Case {
        const char* name;
        Vec3 light;  // the direction the light travels
        Quat rotation;
        Vec3 scale;
    };
    const Case cases[] = {
        {"highlight on the face", {0.3f, -0.4f, 1}, Quat::Identity(), {8, 8, 8}},
        {"light along the face's normal", {0, 0, 1}, Quat::Identity(), {8, 8, 8}},
        {"turned and mirrored", {0.5f, -0.2f, 1}, Quat::Euler(0, 25, 0), {-8, 8, 8}},
        // Somewhere on the face the view runs straight into the light.
        {"light from behind the face", {0.2f, 0.1f, -1}, Quat::Euler(10, 0, 0), {8, 8, 8}},
    };
    const Color base = Color::Hex(0x8090E0);
    const float tanHalf = std::tan(30 * kDeg2Rad), aspect = float(kW) / kH;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = Frame();
        f.lightDirection = c.light;
        MeshInstance box;
        box.model = Mat4::TRS({0, 0, 0}, c.rotation, c.scale);
        box.color = base;
        f.meshes.push_back(box);
        Render(f);
        const Vec3 n = (c.rotation * Vec3{0, 0, -1}).Normalized(), l = (-c.light).Normalized();
        const Vec3 centre = n * 4;
        int checked = 0, wrong = 0;
        for (int py = 10; py < kH; py += 23)
            for (int px = 10; px < kW; px += 23) {
                // The point of the front face this pixel shows.
                Vec3 dir{((px + 0.5f) / kW * 2 - 1) * tanHalf * aspect,
                         (1 - (py + 0.5f) / kH * 2) * tanHalf, 1};
                const float t = Dot(n, centre - f.cameraPosition) / Dot(n, dir);
                const Vec3 p = f.cameraPosition + dir * t;
                const Vec3 local = c.rotation.Inverse() * (p - centre);
                if (std::fabs(local.x) > 3.8f || std::fabs(local.y) > 3.8f) continue;
                const Vec3 v = (f.cameraPosition - p).Normalized();
                const float ndl = std::fmax(Dot(n, l), 0.0f);
                const float h = std::fmax(Dot(n, (l + v).Normalized()), 0.0f);
                const float spec = ndl > 0 ? std::pow(h, 40.0f) * 0.22f : 0.0f;
                const float rim = std::pow(1 - std::fmax(Dot(n, v), 0.0f), 3.0f) * 0.22f;
                auto channel = [&](float b, float light, float ambient) {
                    return std::fmin(
                        b * (ambient + light * ndl) + light * spec + (b * 0.6f + 0.4f) * rim, 1.0f);
                };
                const Color want{channel(base.r, f.lightColor.r, f.ambient.r),
                                 channel(base.g, f.lightColor.g, f.ambient.g),
                                 channel(base.b, f.lightColor.b, f.ambient.b), 1};
                ++checked;
                if (!Near(At(px, py), want, 2)) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << "pixel " << px << "," << py << " is " << At(px, py).r
                                      << "," << At(px, py).g << "," << At(px, py).b << ", not "
                                      << want.r * 255 << "," << want.g * 255 << "," << want.b * 255;
                }
            }
        EXPECT_GT(checked, 100);
        EXPECT_EQ(wrong, 0);
    }
}

// Small spheres are drawn with fewer triangles; whatever level a size gets, its outline must
// stay within the allowed error of the true circle, so the disc's area does too.
TEST_F(RendererTest, SpheresOfAnySizeStayRound) {
    const float f = 0.5f * kH / std::tan(30 * kDeg2Rad);  // pixels per unit at depth 1
    std::vector<float> radii = {4, 60, 150};              // pixels on screen
    for (int d = 1; d < kDetailLevels; ++d)
        for (float k : {0.9f, 1.0f, 1.1f}) radii.push_back(DetailMaxRadius(d) * k);
    for (float want : radii) {
        SCOPED_TRACE("radius " + std::to_string(want));
        RenderFrame fr = Frame();
        fr.clearTop = fr.clearBottom = Color::Black();
        // A sphere of radius r at distance z shows a circle of radius f r / sqrt(z^2 - r^2).
        const float z = 10, r = want * z / std::sqrt(f * f + want * want);
        MeshInstance m;
        m.mesh = MeshKind::Sphere;
        m.model = Mat4::TRS({0, 0, 0}, Quat::Euler(20, 30, 0), {2 * r, 2 * r, 2 * r});
        m.color = Color::White();
        m.emissive = 1;
        fr.meshes.push_back(m);
        Render(fr);
        int inside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) inside += At(x, y).r > 127;
        const float area = kPi * want * want, edge = 2 * kPi * want * kMaxFacetError;
        EXPECT_LE(inside, area + 2 * want + 4);
        EXPECT_GE(inside, area - edge - 2 * want - 4);
    }
}

TEST_F(RendererTest, SavesPngOfWindowSize) {
    RenderFrame f = Frame();
    f.ui.push_back(Rect({100, 100, 100, 100, Color::White()}));
    renderer_->Draw(f);
    std::string path = test::OwnTempPath("render.png").string();
    std::remove(path.c_str());
    ASSERT_TRUE(renderer_->SavePng(path));
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // Top row first: the white square sits near the top.
    const unsigned char* p = data + (150 * kW + 150) * 4;
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
    stbi_image_free(data);
    std::remove(path.c_str());

    // A smaller target scales the frame's UI space to fit.
    renderer_->Resize(kW / 2, kH / 2);
    renderer_->Draw(f);
    std::vector<uint8_t> half;
    ASSERT_TRUE(renderer_->ReadPixels(half, w, h));
    renderer_->Resize(kW, kH);
    EXPECT_EQ(w, kW / 2);
    EXPECT_EQ(h, kH / 2);
    const uint8_t* q = half.data() + (75 * w + 75) * 4;
    EXPECT_EQ(q[0] + q[1] + q[2], 3 * 255);
    q = half.data() + (75 * w + 110) * 4;
    EXPECT_LT(q[0] + q[1] + q[2], 3 * 255);
}

TEST_F(RendererTest, FillMethodsCoverTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        float coveredShare;
        int inX, inY, outX, outY;  // offsets inside the 200x200 rect
    };
    const Case cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, 0.5f, 0.5f, 50, 100, 150, 100},
        {"horizontal from right", FillMethod::Horizontal, 1, 0.5f, 0.5f, 150, 100, 50, 100},
        {"vertical from bottom", FillMethod::Vertical, 0, 0.5f, 0.5f, 100, 150, 100, 50},
        {"vertical from top", FillMethod::Vertical, 1, 0.3f, 0.3f, 100, 20, 100, 150},
        {"radial half", FillMethod::Radial, 0, 0.5f, 0.5f, 150, 100, 50, 100},
        {"radial quarter", FillMethod::Radial, 0, 0.25f, 0.25f, 150, 50, 150, 150},
        {"radial three quarters", FillMethod::Radial, 0, 0.75f, 0.75f, 50, 150, 50, 50},
        {"empty", FillMethod::Radial, 0, 0.0f, 0.0f, -1, -1, 100, 100},
    };
    const int x0 = 170, y0 = 380;
    const Color fill = Color::Hex(0x20E040);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = Frame();
        f.clearTop = f.clearBottom = Color::Black();
        UiRect r{float(x0), float(y0), 200, 200, fill, c.method, c.amount, c.origin};
        f.ui.push_back(Rect(r));
        Render(f);
        int covered = 200 * 200 - CountDiffering(x0, y0, x0 + 200, y0 + 200, fill);
        EXPECT_NEAR(covered / 40000.0, c.coveredShare, 0.02);
        if (c.inX >= 0) {
            EXPECT_TRUE(Near(At(x0 + c.inX, y0 + c.inY), fill));
        }
        EXPECT_TRUE(Near(At(x0 + c.outX, y0 + c.outY), Color::Black()));
    }
}

TEST_F(RendererTest, RoundedRectOutlineAndCircle) {
    RenderFrame f = Frame();
    f.clearTop = f.clearBottom = Color::Black();
    const Color fill = Color::Hex(0xE0E0E0), edge = Color::Hex(0xFF0000);
    UiRect rounded{50, 100, 200, 100, fill};
    rounded.cornerRadius = 30;
    rounded.outline = edge;
    rounded.outlineWidth = 6;
    f.ui.push_back(Rect(rounded));
    f.ui.push_back({UiCommand::Circle, UiRect{300, 100, 200, 100, fill}, {}});
    Render(f);
    EXPECT_TRUE(Near(At(150, 150), fill));
    EXPECT_TRUE(Near(At(150, 102), edge));           // inside the outline band on the top edge
    EXPECT_TRUE(Near(At(53, 103), Color::Black()));  // cut off by the corner radius
    // The disc is inscribed: radius 50 around (400, 150).
    EXPECT_TRUE(Near(At(400, 150), fill));
    EXPECT_TRUE(Near(At(400, 103), fill));
    EXPECT_TRUE(Near(At(340, 150), Color::Black()));
    EXPECT_TRUE(Near(At(305, 105), Color::Black()));
}

TEST_F(RendererTest, InstancesShareDrawCallsAndWorldTextDraws) {
    RenderFrame f = Frame();
    for (int i = 0; i < 100; ++i) {
        MeshInstance m;
        m.mesh = i % 2 ? MeshKind::Box : MeshKind::Sphere;
        m.model =
            Mat4::TRS({float(i % 10) - 4.5f, float(i / 10) - 4.5f, 5}, Quat{}, {0.5f, 0.5f, 0.5f});
        m.color = Color::Hex(0x40A0FF);
        f.meshes.push_back(m);
    }
    Render(f);
    // Background + one instanced call per mesh kind.
    EXPECT_EQ(renderer_->Stats().drawCalls, 3);

    // A mirrored instance flips the winding and needs its own call; a label adds one more.
    f.meshes[1].model = Mat4::TRS({-3.5f, -4.5f, 5}, Quat{}, {-0.5f, 0.5f, 0.5f});
    WorldText label;
    label.position = {0, 0, -2};
    label.text = "x2";
    label.height = 1;
    label.color = Color::Hex(0xFF00FF);
    f.texts.push_back(label);
    Render(f);
    EXPECT_EQ(renderer_->Stats().drawCalls, 5);
    EXPECT_EQ(renderer_->Stats().worldGlyphs, 2);
    // The label is centred on its position: magenta at the screen centre region.
    int magenta = 0;
    for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
        for (int x = kW / 2 - 100; x < kW / 2 + 100; ++x)
            magenta += Near(At(x, y), label.color, 10);
    EXPECT_GT(magenta, 500);
    // Hidden behind a wall, the label is depth-tested away.
    MeshInstance wall;
    wall.model = Mat4::TRS({0, 0, -4}, Quat{}, {20, 20, 0.5f});
    wall.color = Color::Hex(0x808080);
    f.meshes.push_back(wall);
    Render(f);
    magenta = 0;
    for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
        for (int x = kW / 2 - 100; x < kW / 2 + 100; ++x)
            magenta += Near(At(x, y), label.color, 10);
    EXPECT_EQ(magenta, 0);
}

TEST_F(RendererTest, MaterialsMirroringAndParticles) {
    // Emissive 1 shows the exact colour; a translucent quad in front blends over it.
    RenderFrame f = Frame();
    f.clearTop = f.clearBottom = Color::Black();
    const Color glow = Color::Hex(0x40C0FF);
    f.meshes.push_back({MeshKind::Quad, Mat4::TRS({0, 3, 0}, Quat{}, {4, 2, 1}), glow, 1});
    f.meshes.push_back(
        {MeshKind::Quad, Mat4::TRS({1, 3, -1}, Quat{}, {2, 2, 1}), Color(1, 1, 1, 0.5f), 1});
    f.particles.push_back({{0, -3, 0}, 2, Color::Hex(0xFFA000)});
    Render(f);
    Vec3 ndc = (f.proj * f.view).TransformPoint({-1, 3, 0});
    int gx = int((ndc.x * 0.5f + 0.5f) * kW), gy = int((0.5f - ndc.y * 0.5f) * kH);
    EXPECT_TRUE(Near(At(gx, gy), glow, 1));
    ndc = (f.proj * f.view).TransformPoint({1.5f, 3, 0});
    int tx = int((ndc.x * 0.5f + 0.5f) * kW), ty = int((0.5f - ndc.y * 0.5f) * kH);
    EXPECT_TRUE(Near(At(tx, ty), {(glow.r + 1) / 2, (glow.g + 1) / 2, (glow.b + 1) / 2}, 3));
    // The particle is a soft disc: bright in the middle, fading out before its edge.
    ndc = (f.proj * f.view).TransformPoint({0, -3, 0});
    int px = int((ndc.x * 0.5f + 0.5f) * kW), py = int((0.5f - ndc.y * 0.5f) * kH);
    ndc = (f.proj * f.view).TransformPoint({0.95f, -3, 0});
    int edge = int((ndc.x * 0.5f + 0.5f) * kW);
    EXPECT_GT(At(px, py).r, 150);
    EXPECT_LT(At(edge, py).r, 20);
    EXPECT_LT(At(px + 2 * (edge - px), py).r, 1);

    // A box mirrored in x is the same solid: it must look the same (culling follows the winding).
    std::vector<uint8_t> images[2];
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        RenderFrame g = Frame();
        g.meshes.push_back({MeshKind::Box,
                            Mat4::TRS({2, 2, 0}, Quat{}, {mirrored ? -3.f : 3.f, 3, 3}),
                            Color::Hex(0xC0C0C0), 0});
        Render(g);
        images[mirrored] = pixels_;
    }
    int differing = 0;
    for (size_t i = 0; i < images[0].size(); ++i)
        differing += std::abs(images[0][i] - images[1][i]) > 2;
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace gc::render
