/*
 * Paints a full-window picture in one draw call and tells the renderer when that picture makes
 * everything under it pointless to draw. Draw rejects unusable images, uploads the pixels, works
 * out the crop and issues the triangle. The texture's storage persists between calls and is
 * reallocated only when the image size changes. Init must have succeeded before Draw, which leaves
 * depth testing and culling off, so later passes set the state they need.
 */
#include "platform/render/OverlayPass.h"

#include <algorithm>

#include "platform/render/GlState.h"

namespace gc::render {
namespace {

// uScale < 1 on an axis crops the picture there (aspect fill). The picture's rows are top
// first, so v runs downwards.
constexpr const char* kVertex = R"(#version 330 core
uniform vec2 uScale;
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = vec2(0.5 + 0.5 * p.x * uScale.x, 0.5 - 0.5 * p.y * uScale.y);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uImage;
uniform float uAlpha;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 c = texture(uImage, vUv);
    fragColor = vec4(c.rgb, c.a * uAlpha);
}
)";

}  // namespace

bool OverlayPass::Init() {
    if (!program_.Build("overlay", kVertex, kFragment)) return false;
    uScale_ = program_.Uniform("uScale");
    uAlpha_ = program_.Uniform("uAlpha");
    uImage_ = program_.Uniform("uImage");
    // The vertex shader builds its corners from gl_VertexID, so this vertex array has no
    // attributes, but a core profile still needs one bound to draw.
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Only level 0 is ever filled; the default minifying filter expects mipmaps and would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void OverlayPass::Upload(const OverlayImage& image) {
    gl::BindTexture2D(texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (image.width != texW_ || image.height != texH_) {
        texW_ = image.width;
        texH_ = image.height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texW_, texH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texW_, texH_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba->data());
}

bool OverlayPass::Drawable(const OverlayImage& image) {
    // Negative sizes clamp to zero, so they fail the need > 0 test instead of wrapping to a huge
    // size_t.
    const size_t need = static_cast<size_t>(std::max(0, image.width)) * std::max(0, image.height) * 4;
    return image.rgba && need > 0 && image.rgba->size() >= need && image.alpha > 0;
}

bool OverlayPass::Hides(const OverlayImage& image) {
    return Drawable(image) && image.opaque && image.alpha >= 1;
}

int OverlayPass::Draw(const OverlayImage& image, int targetW, int targetH) {
    if (!Drawable(image) || targetW <= 0 || targetH <= 0) return 0;
    Upload(image);
    // Aspect fill: the axis on which the picture is relatively longer is cropped.
    const float target = static_cast<float>(targetW) / targetH;
    // A 1920x1080 picture on a 540x960 target gives 1.778 against 0.5625, so sx is about 0.316 and
    // sy is 1: full height, with the middle 32% of the width.
    const float picture = static_cast<float>(image.width) / image.height;
    const float sx = picture > target ? target / picture : 1.0f;
    const float sy = picture > target ? 1.0f : picture / target;

    gl::Enable(GL_DEPTH_TEST, false);
    gl::Enable(GL_CULL_FACE, false);
    gl::Enable(GL_BLEND, !Hides(image));  // an opaque picture need not read what is under it
    // Alpha has its own factors so that the target's coverage builds up: 0.5 drawn over 1 stays 1.
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(uScale_, sx, sy);
    glUniform1f(uAlpha_, std::min(1.0f, image.alpha));
    glUniform1i(uImage_, 0);
    gl::BindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return 1;
}

void OverlayPass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
    vao_ = texture_ = 0;
    // Forgetting the size makes the first Upload after another Init allocate storage for the new
    // texture.
    texW_ = texH_ = 0;
    program_.Destroy();
}

}  // namespace gc::render
