/*
 * Turns a frame's world labels into one batch of textured quads. Init has to succeed before Draw,
 * because it builds the program and records the vertex layout in the vertex array. Draw lays each
 * label out at the font's bake size, maps the layout pixels onto two world-space axes, then
 * uploads all vertices and issues a single indexed draw. The vertex and scratch vectors are
 * members, so their storage is reused from frame to frame.
 */
#include "platform/render/WorldTextPass.h"

#include "platform/render/GlState.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/render/GlyphCoverage.h"
#include "platform/render/QuadIndices.h"

namespace gc::render {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentHead = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
out vec4 fragColor;
)";

// Fragments with no coverage are discarded, so the empty corners of a glyph quad write nothing,
// whatever blend or depth state is in force.
constexpr const char* kFragmentBody = R"(
void main() {
    float a = vColor.a * glyphCoverage(uAtlas, vUv, uAtlasSize);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace

bool WorldTextPass::Init() {
    // GLSL wants the #version line first, and a function declared before it is called, which fixes
    // the order head, coverage function, body.
    std::string fragment = std::string(kFragmentHead) + kGlyphCoverageGlsl + kFragmentBody;
    if (!program_.Build("world text", kVertex, fragment.c_str())) return false;
    uViewProj_ = program_.Uniform("uViewProj");
    uAtlas_ = program_.Uniform("uAtlas");
    uAtlasSize_ = program_.Uniform("uAtlasSize");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this element buffer binding, so it has to be made while vao_ is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

int WorldTextPass::Draw(const RenderFrame& frame, const Mat4& viewProj, const FontAtlas& font,
                        GLuint atlasTexture) {
    vertices_.clear();
    // Reset before the early return, so GlyphCount reports 0 for a frame without labels.
    glyphs_ = 0;
    if (frame.texts.empty()) return 0;

    // Billboards share the camera's screen axes (as LookToLH builds them).
    Vec3 fwd = frame.cameraForward.Normalized();
    // In the left-handed frame up x forward gives right: (0,1,0) x (0,0,1) = (1,0,0). The second
    // cross product takes two perpendicular unit vectors, so it needs no normalising.
    Vec3 camRight = Cross(frame.cameraUp, fwd).Normalized();
    Vec3 camUp = Cross(fwd, camRight);
    const float bake = FontAtlas::kBakeEmPixels;
    const float cap = font.CapHeight(bake);

    for (const WorldText& t : frame.texts) {
        // The cap test also protects the division by cap below.
        if (t.text.empty() || t.height <= 0 || t.color.a <= 0 || cap <= 0) continue;
        scratch_.clear();
        TextBlock block = font.Layout(t.text, bake, TextAlign::Center, scratch_);
        Vec3 right = t.billboard ? camRight : t.rotation * Vec3{1, 0, 0};
        Vec3 up = t.billboard ? camUp : t.rotation * Vec3{0, 1, 0};
        // World units per layout pixel, chosen so that capitals come out t.height tall: a height
        // of 0.5 with a cap of 32 pixels gives 1/64.
        const float s = t.height / cap;
        // Layout is y-down from the first baseline; centre the cap boxes of all lines.
        const float midY = ((block.lines - 1) * block.lineHeight - block.capHeight) * 0.5f;
        const float color[4] = {t.color.r, t.color.g, t.color.b, t.color.a};
        // Maps a layout point to the world; the minus turns the layout's downward y into movement
        // along up. With two lines, a line height of 60 and a cap height of 32, the caps span -32
        // to 60, so midY is 14 and that point lands on t.position.
        auto corner = [&](float x, float y, float u, float v) {
            Vec3 p = t.position + right * (x * s) - up * ((y - midY) * s);
            Vertex out{p.x, p.y, p.z, u, v, {color[0], color[1], color[2], color[3]}};
            vertices_.push_back(out);
        };
        for (const GlyphQuad& g : scratch_) {
            // The corners run round the quad from its top left. Each glyph adds exactly four
            // vertices, which the division by 4 below relies on.
            corner(g.x0, g.y0, g.u0, g.v0);
            corner(g.x1, g.y0, g.u1, g.v0);
            corner(g.x1, g.y1, g.u1, g.v1);
            corner(g.x0, g.y1, g.u0, g.v1);
            ++glyphs_;
        }
    }
    if (vertices_.empty()) return 0;

    size_t quads = vertices_.size() / 4;
    gl::BindVertexArray(vao_);
    EnsureQuadIndices(quads, indexQuads_);
    gl::BindArrayBuffer(vbo_);
    // Allocating with null first gives the buffer fresh storage, so the driver need not wait for
    // an earlier draw that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertices_.size() * sizeof(Vertex), vertices_.data());

    program_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
    glUniform1i(uAtlas_, 0);
    glUniform2f(uAtlasSize_, static_cast<float>(font.AtlasWidth()),
                static_cast<float>(font.AtlasHeight()));
    gl::BindTexture2D(atlasTexture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    return 1;
}

// Zeroed names make a repeated call skip the deletes. indexQuads_ goes back to 0 because the index
// buffer it describes is gone.
void WorldTextPass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexQuads_ = 0;
    program_.Destroy();
}

}  // namespace gc::render
