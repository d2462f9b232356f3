// Full-window pictures (a video over the camera): cropped to cover the window, rows top first,
// blended by their alpha, under the UI.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

namespace gc::render {
namespace {

constexpr int kW = 540, kH = 960;
const Color kBackground = Color::Hex(0x202020);

// A 4x2 picture: top row red, green, blue, white; bottom row all yellow.
std::vector<uint8_t> Picture() {
    const uint8_t top[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* c = y == 0 ? top[x] : nullptr;
            rgba.insert(rgba.end(), {c ? c[0] : uint8_t(255), c ? c[1] : uint8_t(255), c ? c[2] : uint8_t(0), 255});
        }
    return rgba;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!context.CreateOffscreen(kW, kH, &error)) GTEST_SKIP() << "no offscreen GL: " << error;
        ASSERT_TRUE(renderer.Init(kW, kH));
        frame.width = kW;
        frame.height = kH;
        frame.clearTop = frame.clearBottom = kBackground;
    }
    void TearDown() override { renderer.Shutdown(); }

    void Draw() {
        renderer.Draw(frame);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    std::array<int, 3> At(int x, int y) const {
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kW + x) * 4;
        return {p[0], p[1], p[2]};
    }
    static bool Near(std::array<int, 3> got, std::array<int, 3> want, int tolerance = 24) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > tolerance) return false;
        return true;
    }

    GlContext context;
    Renderer renderer;
    RenderFrame frame;
    std::vector<uint8_t> pixels;
    const std::vector<uint8_t> picture = Picture();
};

TEST_F(OverlayTest, CoversTheTallWindowByCroppingTheWidePictureAtItsSides) {
    frame.overlays.push_back({&picture, 4, 2, 1});
    Draw();
    // The window shows only the middle of the picture: green on the left, blue on the right.
    EXPECT_TRUE(Near(At(10, 100), {0, 255, 0})) << At(10, 100)[0] << "," << At(10, 100)[1];
    EXPECT_TRUE(Near(At(kW - 10, 100), {0, 0, 255}));
    for (int x : {0, kW - 1}) {
        EXPECT_FALSE(Near(At(x, 100), {255, 0, 0}, 60)) << "the red column is cropped";
        EXPECT_FALSE(Near(At(x, 100), {255, 255, 255}, 60)) << "the white column is cropped";
    }
    // Rows run top first: the yellow bottom row is at the bottom of the window.
    EXPECT_TRUE(Near(At(kW / 2, kH - 10), {255, 255, 0}));
}

TEST_F(OverlayTest, IsBlendedByItsAlphaAndDrawnUnderTheUi) {
    const Color panel = Color::Hex(0x3366CC);
    frame.overlays.push_back({&picture, 4, 2, 0.5f});
    frame.ui.push_back({UiCommand::Rect, {0, 0, 540, 100, panel}, {}});
    Draw();
    // Half the yellow bottom row over the dark background.
    const int bg = static_cast<int>(kBackground.r * 255 + 0.5f);
    EXPECT_TRUE(Near(At(kW / 2, 900), {(255 + bg) / 2, (255 + bg) / 2, bg / 2}, 4));
    EXPECT_TRUE(Near(At(kW / 2, 50), {0x33, 0x66, 0xCC}, 2)) << "the UI stays on top";

    frame.overlays[0].alpha = 0;
    Draw();
    EXPECT_TRUE(Near(At(kW / 2, 900), {bg, bg, bg}, 2)) << "a transparent picture leaves the scene alone";
}

// An opaque picture at full alpha hides the scene, so the scene is not drawn at all: the pixels
// are those of the picture over an empty scene, the labels and meshes under it leave no trace.
TEST_F(OverlayTest, AnOpaquePictureHidesTheSceneExactly) {
    frame.cameraPosition = {0, 0, -10};
    frame.view = Mat4::LookToLH(frame.cameraPosition, frame.cameraForward, frame.cameraUp);
    frame.proj = Mat4::PerspectiveLH(60, float(kW) / kH, 0.1f, 100);
    frame.clearTop = Color::Hex(0x4080FF);  // a gradient too
    OverlayImage picture{&this->picture, 4, 2, 1};
    picture.opaque = true;
    frame.overlays.push_back(picture);
    Draw();
    const std::vector<uint8_t> alone = pixels;

    MeshInstance box;
    box.model = Mat4::TRS({0, 0, 0}, Quat::Identity(), {4, 4, 4});
    box.color = Color::Hex(0xFF00FF);
    frame.meshes.push_back(box);
    frame.particles.push_back({{0, 0, -2}, 2, Color::White()});
    Draw();
    EXPECT_EQ(pixels, alone);

    frame.overlays[0].opaque = false;  // it might be see-through: the scene is drawn under it
    Draw();
    EXPECT_EQ(pixels, alone) << "an opaque picture drawn over the scene looks the same";
    frame.overlays[0].alpha = 0.5f;
    frame.overlays[0].opaque = true;
    Draw();
    EXPECT_NE(pixels, alone) << "at half alpha the box shows through";
}

}  // namespace
}  // namespace gc::render
