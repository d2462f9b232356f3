// The text atlas's mip levels are built on the CPU instead of by glGenerateMipmap; on the
// software rasteriser they must be the driver's own, texel for texel, or text would change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/GlContext.h"

namespace gc::render {
namespace {

// Wider than high, so the last levels are one texel high.
TEST(MipLevels, MatchTheDriversGeneratedLevels) {
    GlContext context;
    std::string error;
    if (!context.CreateOffscreen(64, 64, &error)) GTEST_SKIP() << "no offscreen GL: " << error;
    constexpr int kW = 64, kH = 32;
    std::vector<uint8_t> image(kW * kH);
    uint32_t seed = 7;
    for (uint8_t& t : image) {
        seed = seed * 1664525u + 1013904223u;
        t = static_cast<uint8_t>(seed >> 24);
    }
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kW, kH, 0, GL_RED, GL_UNSIGNED_BYTE, image.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    std::vector<uint8_t> ours = image;
    for (int w = kW, h = kH, level = 1; w > 1 || h > 1; ++level) {
        ours = HalveCoverage(ours, w, h);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "level " << level;
        int differing = 0;
        for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != rgba[i * 4];
        EXPECT_EQ(differing, 0) << "level " << level << " (" << w << "x" << h << ")";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace gc::render
