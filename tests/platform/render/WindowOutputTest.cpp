#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"

namespace gc::render {
namespace {

// With RenderOutput::Window the frame must land in framebuffer 0 of the app's own GL context.
// SDL's offscreen video driver gives a real GL window with no display.
TEST(WindowOutput, FrameReachesDefaultFramebuffer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 200, 200, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        GTEST_SKIP() << "no SDL GL window: " << SDL_GetError();
    }
    // Single-sampled (the default on this software rasteriser) the frame is drawn straight into
    // framebuffer 0; multisampled it is resolved and copied there. Both read back until the swap,
    // and both centre the 120 x 200 picture in the 200 x 200 window with bars at its sides, each
    // bar the picture's own edge column stretched out (amber on the left, the navy on the right).
    for (int samples : {Renderer::kAutoSamples, 4}) {
        SCOPED_TRACE(samples);
        Renderer renderer;
        ASSERT_TRUE(renderer.Init(120, 200, RenderOutput::Window, samples));
        renderer.SetOutputSize(200, 200);
        if (samples == Renderer::kAutoSamples) {
            EXPECT_EQ(renderer.Samples(), 0) << "no multisampling on llvmpipe";
            EXPECT_FALSE(renderer.KeepsFrameAfterSwap());
        } else {
            EXPECT_EQ(renderer.Samples(), 4);
            EXPECT_TRUE(renderer.KeepsFrameAfterSwap());
        }
        RenderFrame f;
        f.width = 120;
        f.height = 200;
        f.clearTop = f.clearBottom = Color::Hex(0x102030);
        f.ui.push_back({UiCommand::Rect, UiRect{0, 0, 60, 200, Color::Hex(0xF0A000)}, {}});
        renderer.Draw(f);

        GLint bound = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        std::vector<uint8_t> px(200 * 200 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 200, 200, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto at = [&](int x, int y) { return px.data() + (y * 200 + x) * 4; };
        EXPECT_EQ(at(40 + 30, 100)[0], 0xF0);
        EXPECT_EQ(at(40 + 30, 100)[1], 0xA0);
        EXPECT_EQ(at(40 + 90, 100)[0], 0x10);
        EXPECT_EQ(at(40 + 90, 100)[2], 0x30);
        for (int x : {0, 5, 39}) {
            EXPECT_EQ(at(x, 100)[0], 0xF0) << "the left bar at x " << x;
            EXPECT_EQ(at(x, 100)[1], 0xA0) << "the left bar at x " << x;
        }
        for (int x : {160, 195, 199}) {
            EXPECT_EQ(at(x, 100)[0], 0x10) << "the right bar at x " << x;
            EXPECT_EQ(at(x, 100)[2], 0x30) << "the right bar at x " << x;
        }
        std::vector<uint8_t> read;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(read, w, h));
        EXPECT_EQ(read[(100 * 120 + 30) * 4], 0xF0) << "the renderer reads the same frame back";
        renderer.Shutdown();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace gc::render
