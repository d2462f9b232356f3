#include "platform/render/BackgroundPass.h"

#include "platform/render/GlState.h"

namespace gc::render {
namespace {

const char* kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* kFragment = R"(#version 330 core
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uHeight;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom, uTop, gl_FragCoord.y / uHeight), 1.0);
}
)";

}  // namespace

bool BackgroundPass::Init() {
    if (!program_.Build("background", kVertex, kFragment)) return false;
    uTop_ = program_.Uniform("uTop");
    uBottom_ = program_.Uniform("uBottom");
    uHeight_ = program_.Uniform("uHeight");
    glGenVertexArrays(1, &vao_);  // core profile needs one bound, even with no attributes
    return true;
}

void BackgroundPass::Clear(Color bottom) {
    glClearColor(bottom.r, bottom.g, bottom.b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int BackgroundPass::Draw(Color top, Color bottom, int targetHeight) {
    if (top.r == bottom.r && top.g == bottom.g && top.b == bottom.b) return 0;
    gl::Enable(GL_DEPTH_TEST, true);  // passes only where the clear's depth is left
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(false);
    gl::Enable(GL_BLEND, false);
    gl::Enable(GL_CULL_FACE, false);
    program_.Use();
    glUniform3f(uTop_, top.r, top.g, top.b);
    glUniform3f(uBottom_, bottom.r, bottom.g, bottom.b);
    glUniform1f(uHeight_, static_cast<float>(targetHeight > 0 ? targetHeight : 1));
    gl::BindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return 1;
}

void BackgroundPass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
    program_.Destroy();
}

}  // namespace gc::render
