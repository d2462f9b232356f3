// The UI's programs: one per kind of quad (what a software rasteriser gets) and the single one
// that does everything (what a GPU gets) draw the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlState.h"
#include "platform/render/UiPass.h"

namespace gc::render {
namespace {

constexpr int kW = 200, kH = 200;

std::vector<uint8_t> DrawUi(bool split, const FontAtlas& font, GLuint atlas) {
    UiPass ui;
    EXPECT_TRUE(ui.Init(split));
    FrameTarget target;
    EXPECT_TRUE(target.Create(kW, kH, 0));
    gl::Reset();
    target.BindForDrawing();
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST, false);
    gl::Enable(GL_BLEND, true);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Begin(kW, kH);
    // Square corners and a thick outline: the plain inside keeps clear of the outline on all sides.
    UiRect square{10, 120, 180, 70, Color::Hex(0xCC3366)};
    square.outline = Color::White();
    square.outlineWidth = 6;
    ui.AddRect(square, false);
    UiRect panel{10, 10, 180, 100, Color::Hex(0x3366CC)};
    panel.cornerRadius = 12;
    panel.outline = Color::White();
    panel.outlineWidth = 3;
    ui.AddRect(panel, false);
    UiText t;
    t.x = 10, t.y = 10, t.w = 180, t.h = 50, t.text = "Gate 42", t.pixelSize = 30, t.color = Color::White();
    t.shadow = true;
    ui.AddText(t, font);
    ui.AddRect({30, 70, 30, 30, Color::Hex(0xFFC020), FillMethod::Radial, 0.6f}, true);
    ui.AddRect({80, 75, 90, 20, Color::Hex(0x40E080), FillMethod::Horizontal, 0.3f}, false);
    const int calls = ui.Flush(atlas, font.AtlasWidth(), font.AtlasHeight());
    // Each rect's plain inside and its frame, glyphs, radial disc, shape; or all at once.
    EXPECT_EQ(calls, split ? 7 : 1);
    std::vector<uint8_t> px(kW * kH * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.ResolvedFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    target.Destroy();
    ui.Shutdown();
    return px;
}

TEST(UiPrograms, OneProgramPerKindDrawsWhatTheSingleProgramDraws) {
    GlContext context;
    std::string error;
    if (!context.CreateOffscreen(kW, kH, &error)) GTEST_SKIP() << "no offscreen GL: " << error;
    FontAtlas font;
    ASSERT_TRUE(font.LoadDefault(&error)) << error;
    GLuint atlas = 0;
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    const std::vector<uint8_t> split = DrawUi(true, font, atlas), single = DrawUi(false, font, atlas);
    int differing = 0, inked = 0;
    for (size_t i = 0; i < split.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(split[i + c] - single[i + c]) > 1) {
                ++differing;
                break;
            }
        inked += split[i] > 200 && split[i + 1] > 200;  // white outline and letters
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 300) << "the panel's outline and the text are there";
    glDeleteTextures(1, &atlas);
}

}  // namespace
}  // namespace gc::render
