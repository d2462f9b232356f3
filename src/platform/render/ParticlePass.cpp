/*
 * Turns the frame's particles into per-instance data and draws them all as copies of one quad that
 * the vertex shader spreads along the camera's right and up axes. Draw rebuilds the instance list
 * on each call, reusing its memory. It sets the blend function but not blending itself, the depth
 * test or the depth mask, so the caller must set those first, as Renderer's DrawScene does.
 */
#include "platform/render/ParticlePass.h"

#include <cstddef>

#include "platform/render/GlState.h"

namespace gc::render {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;  // xyz position, w diameter
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor;
    vec3 p = iCentre.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iCentre.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float falloff = 1.0 - r2;
    float a = vColor.a * falloff * falloff;
    fragColor = vec4(vColor.rgb * a, a * 0.5);
}
)";

}  // namespace

bool ParticlePass::Init() {
    if (!program_.Build("particles", kVertex, kFragment)) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    uRight_ = program_.Uniform("uRight");
    uUp_ = program_.Uniform("uUp");
    // Corner order suits a four-vertex triangle strip; the values also serve as the disc
    // coordinates that the fragment shader measures its radius from.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &cornerVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instanceVbo_);
    // Each attribute pointer captures the buffer bound at that moment, so this bind must come
    // before attributes 1 and 2 are set up.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, x)));
    // A divisor of 1 advances the attribute once per sprite instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

int ParticlePass::Draw(const RenderFrame& frame, const Mat4& viewProj) {
    instances_.clear();
    for (const Particle& p : frame.particles) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        instances_.push_back({p.position.x,
                              p.position.y,
                              p.position.z,
                              p.size,
                              {p.color.r, p.color.g, p.color.b, p.color.a}});
    }
    if (instances_.empty()) return 0;
    Vec3 fwd = frame.cameraForward.Normalized();
    // cameraUp need not be perpendicular to the view, only not parallel to it. With forward +z and
    // up +y this gives right = +x; the second cross product is then already unit length.
    Vec3 right = Cross(frame.cameraUp, fwd).Normalized();
    Vec3 up = Cross(fwd, right);

    gl::BindVertexArray(vao_);
    gl::BindArrayBuffer(instanceVbo_);
    // Passing null first gives the buffer fresh storage, so the upload need not wait for an
    // earlier draw still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(Instance), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, instances_.size() * sizeof(Instance), instances_.data());
    program_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
    glUniform3f(uRight_, right.x, right.y, right.z);
    glUniform3f(uUp_, up.x, up.y, up.z);
    // Colour is already multiplied by alpha in the shader, hence GL_ONE. The target's own alpha is
    // left unchanged.
    gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    return 1;
}

void ParticlePass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    // Zeroed names let Shutdown run twice or before Init, as happens when Renderer::Init starts by
    // calling Shutdown.
    vao_ = cornerVbo_ = instanceVbo_ = 0;
    program_.Destroy();
}

}  // namespace gc::render
