/*
 * Batches UI shapes and glyphs as quads and draws them in the order they were added. Begin sets
 * the screen size and empties the batch, the Add methods append four vertices per quad, and Flush
 * uploads them all at once and issues one draw call per run, a run being neighbouring quads that
 * use the same shader program. Vertex fields change meaning with the mode: local coordinates are
 * pixels from the centre for a shape, but atlas coordinates for a glyph. Init must succeed before
 * Flush, and Init, Flush and Shutdown need the GL context.
 */
#include "platform/render/UiPass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/GlState.h"
#include "platform/render/GlyphCoverage.h"
#include "platform/render/QuadIndices.h"

namespace gc::render {
namespace {

// Maps pixels with a top-left origin to clip space, turning y over: on a 720 wide screen x 720
// lands at 1, and y 0 lands at 1, the top. The flat outputs are not interpolated, so a quad's four
// vertices must carry the same shape values.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aShape;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec2 vShape;
flat out vec4 vFill;
out vec4 vColor;
flat out vec4 vOutline;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
    vFill = aFill;
    vColor = aColor;
    vOutline = aOutline;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Kept apart from the body because GLSL wants #version first, and Init has to slip the UI_PROGRAM
// define and the glyph function in between.
constexpr const char* kFragmentHead = R"(#version 330 core
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec2 vShape;   // corner radius, outline width
flat in vec4 vFill;    // mode, method, amount, origin
in vec4 vColor;
flat in vec4 vOutline;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
out vec4 fragColor;
)";

// d is the signed distance to the shape's edge, negative inside, and coverage is one half on the
// edge itself: with aa 1, a point 0.25 pixels inside gets 0.75. The outline lies inside the edge,
// from d = 0 to d = -width. Linear fills measure from the start side, so amount 0.25 of an 80
// pixel wide rect shows 20 pixels. Radial fills start at the top for origin 0 and at the right for
// origin 1; amount 0.25 from the top shows the upper right quarter.
constexpr const char* kFragmentBody = R"(
const float TAU = 6.28318530718;
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
#if UI_PROGRAM == 0
    fragColor = vec4(vColor.rgb, vColor.a * glyphCoverage(uAtlas, vLocal, uAtlasSize));
#elif UI_PROGRAM == 4
    fragColor = vColor;
#else
    int mode = int(vFill.x + 0.5);
#if UI_PROGRAM == 3
    if (mode == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * glyphCoverage(uAtlas, vLocal, uAtlasSize));
        return;
    }
#endif
    // Pixel footprint in UI units, so edges stay one pixel soft at any scale.
    float aa = max(0.5 * (fwidth(vLocal.x) + fwidth(vLocal.y)), 1e-4);
    float d = mode == 2 ? length(vLocal) - min(vHalf.x, vHalf.y)
                        : roundBox(vLocal, vHalf, min(vShape.x, min(vHalf.x, vHalf.y)));
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    vec4 color = vColor;
    if (vShape.y > 0.0) color = mix(vOutline, vColor, clamp(0.5 - (d + vShape.y) / aa, 0.0, 1.0));

    int method = int(vFill.y + 0.5);
    float amount = vFill.z;
    int origin = int(vFill.w + 0.5);
    if (method != 0 && amount < 1.0) {
        if (amount <= 0.0) discard;
        float over;  // pixels past the fill edge
        if (method == 1) {
            float t = origin == 1 ? vHalf.x - vLocal.x : vLocal.x + vHalf.x;
            over = t - amount * 2.0 * vHalf.x;
        } else if (method == 2) {
            float t = origin == 1 ? vLocal.y + vHalf.y : vHalf.y - vLocal.y;
            over = t - amount * 2.0 * vHalf.y;
        } else {
#if UI_PROGRAM >= 2
            // Clockwise from the start side; y points down on screen.
            float a = atan(vLocal.x, -vLocal.y) - float(origin) * (TAU / 4.0);
            float f = fract(a / TAU);
            float arc = TAU * length(vLocal);
            over = (f - amount) * arc;
            coverage *= clamp(0.5 + f * arc / aa, 0.0, 1.0);
#else
            over = 0.0;
#endif
        }
        coverage *= clamp(0.5 - over / aa, 0.0, 1.0);
    }
    if (coverage <= 0.0) discard;
    fragColor = vec4(color.rgb, color.a * coverage);
#endif
}
)";

void SetColor(float (&out)[4], Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

}  // namespace

bool UiPass::Init(bool splitPrograms) {
    split_ = splitPrograms;
    // A software rasteriser runs every branch of a shader for every pixel, so there glyphs, shapes
    // and shapes with a radial fill (atan per pixel) each get a program of their own; a GPU takes
    // the one program that does all three (the last) in a single draw.
    const char* names[kPrograms] = {"ui glyphs", "ui shapes", "ui radial fills", "ui", "ui solid"};
    // k is both the UI_PROGRAM value compiled in and the index Push chooses, so the names, the
    // shader's #if branches and Push have to keep the same numbering. All five programs are built
    // whichever way split_ is set.
    for (int k = 0; k < kPrograms; ++k) {
        std::string fragment = std::string(kFragmentHead) + "#define UI_PROGRAM " +
                               std::to_string(k) + "\n" + kGlyphCoverageGlsl + kFragmentBody;
        Program& p = programs_[k];
        if (!p.program.Build(names[k], kVertex, fragment.c_str())) return false;
        p.uScreen = p.program.Uniform("uScreen");
        // A program that doesn't use the atlas gets location -1 here. GL ignores uniform calls on
        // -1, so Flush can set the same three uniforms on every program.
        p.uAtlas = p.program.Uniform("uAtlas");
        p.uAtlasSize = p.program.Uniform("uAtlasSize");
    }

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the bound vertex array, so binding vao_ alone brings
    // ibo_ back later.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    struct Attr {
        GLint size;
        size_t offset;
    };
    // The position in this list is the shader's layout location. Each offset names the first float
    // of a group, so the fields behind it in Vertex must stay adjacent: hw with hh, radius with
    // outline, and mode, method, amount and origin together.
    const Attr attrs[] = {{2, offsetof(Vertex, x)},           {2, offsetof(Vertex, lx)},
                          {2, offsetof(Vertex, hw)},          {2, offsetof(Vertex, radius)},
                          {4, offsetof(Vertex, mode)},        {4, offsetof(Vertex, color)},
                          {4, offsetof(Vertex, outlineColor)}};
    for (GLuint i = 0; i < std::size(attrs); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(attrs[i].offset));
    }
    // Unbound so that a later element buffer binding elsewhere does not end up in this vertex
    // array.
    glBindVertexArray(0);
    return true;
}

void UiPass::Begin(float width, float height) {
    // At least 1, as the vertex shader divides by both sizes.
    width_ = std::max(width, 1.0f);
    height_ = std::max(height, 1.0f);
    vertices_.clear();
    runs_.clear();
    glyphs_ = 0;
}

// Joins only the last run, never an earlier one, since that would change what is drawn over what.
// With split programs a rect, five glyphs and another rect make three runs; otherwise they make
// one.
void UiPass::Push(const Vertex (&quad)[4]) {
    vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
    const Vertex& v = quad[0];
    // The first vertex stands for the whole quad. Solid is tested before radial because the inside
    // of a completely filled radial rect still carries the radial method.
    const int program = !split_                                              ? 3
                        : v.mode == 1                                        ? 0
                        : v.mode == kSolid                                   ? 4
                        : v.method == static_cast<float>(FillMethod::Radial) ? 2
                                                                             : 1;
    if (!runs_.empty() && runs_.back().program == program)
        ++runs_.back().quads;
    else
        runs_.push_back({program, 1});
}

// Empty rects and fills with nothing to show add no quads. Otherwise the result is one quad, or
// five when a large rect is split into a solid inside and a frame.
void UiPass::AddRect(const UiRect& r, bool circle) {
    if (r.w <= 0 || r.h <= 0) return;
    if (r.fill != FillMethod::None && r.fillAmount <= 0) return;
    Vertex v{};
    v.hw = r.w * 0.5f;
    v.hh = r.h * 0.5f;
    v.radius = std::max(r.cornerRadius, 0.0f);
    // An invisible outline gets width 0, or the shader would mix the rim towards a transparent
    // colour.
    v.outline = r.outline.a > 0 ? std::max(r.outlineWidth, 0.0f) : 0.0f;
    v.mode = circle ? 2.0f : 0.0f;
    v.method = static_cast<float>(r.fill);
    v.amount = r.fillAmount;
    v.origin = static_cast<float>(r.fillOrigin);
    SetColor(v.color, r.color);
    SetColor(v.outlineColor, r.outline);
    // One pixel of margin so anti-aliased edges are not clipped by the quad.
    const float cx = r.x + v.hw, cy = r.y + v.hh, ex = v.hw + 1, ey = v.hh + 1;
    // A large rect's inside, clear of its corners, outline and soft edge, is its plain colour:
    // there a software rasteriser gets a program that only writes it, and the shape program only
    // the frame around it. The inside is the band between the corners along the longer side,
    // where the distance to the edge is at least outline + 2 pixels.
    const float edge = v.outline + 2;
    // The radius is limited to the smaller half side, as in the shader, and the 2 pixels keep the
    // soft edge out of the solid part. For a 200 x 100 rect with radius 20 and no outline, corner
    // is 22 and edge is 2.
    const float corner = std::max(std::min(v.radius, std::min(v.hw, v.hh)), v.outline) + 2;
    // Compares the two possible bands by area and keeps the larger. In the same 200 x 100 example,
    // 78 * 48 beats 98 * 28, so the solid inside is 156 x 96.
    const bool wide = (v.hw - corner) * (v.hh - edge) >= (v.hw - edge) * (v.hh - corner);
    const float ix = v.hw - (wide ? corner : edge), iy = v.hh - (wide ? edge : corner);
    const bool filled = r.fill == FillMethod::None || r.fillAmount >= 1;
    // ix and iy are half sizes, hence the factor 4. Each is tested by itself because two negative
    // ones would multiply to a positive area.
    if (split_ && !circle && filled && ix > 0 && iy > 0 && ix * iy * 4 >= kSolidArea) {
        // Corners are given relative to the rect's centre, and each piece keeps the whole rect's
        // shape values. The shader therefore computes the same distances as for one big quad, and
        // the joins don't show.
        auto quad = [&](const Vertex& like, float x0, float y0, float x1, float y1) {
            Vertex q[4] = {like, like, like, like};
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
            for (int i = 0; i < 4; ++i) {
                q[i].lx = xs[i];
                q[i].ly = ys[i];
                q[i].x = cx + xs[i];
                q[i].y = cy + ys[i];
            }
            Push(q);
        };
        Vertex solid = v;
        solid.mode = kSolid;
        quad(solid, -ix, -iy, ix, iy);
        // The four pieces and the inside share borders but don't overlap, so a translucent colour
        // is not blended twice. They follow one another and use one program, so they add a single
        // run.
        quad(v, -ex, -ey, ex, -iy);  // the frame: top, bottom, left, right
        quad(v, -ex, iy, ex, ey);
        quad(v, -ex, -iy, -ix, iy);
        quad(v, ix, -iy, ex, iy);
        return;
    }
    Vertex q[4] = {v, v, v, v};
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    // Local coordinates run past the shape along with the margin: at half width 50 they reach 51,
    // where coverage has fallen to 0.
    for (int i = 0; i < 4; ++i) {
        q[i].lx = sx[i] * ex;
        q[i].ly = sy[i] * ey;
        q[i].x = cx + q[i].lx;
        q[i].y = cy + q[i].ly;
    }
    Push(q);
}

// Quad positions are relative to the text's anchor and baseline, which dx and dy supply. Shadow
// glyphs are counted too, so five glyphs with a shadow add ten to glyphs_.
void UiPass::AddGlyphs(const std::vector<GlyphQuad>& quads, float dx, float dy, Color color) {
    Vertex v{};
    v.mode = 1;
    SetColor(v.color, color);
    for (const GlyphQuad& g : quads) {
        Vertex q[4] = {v, v, v, v};
        q[0].x = g.x0, q[0].y = g.y0, q[0].lx = g.u0, q[0].ly = g.v0;
        q[1].x = g.x1, q[1].y = g.y0, q[1].lx = g.u1, q[1].ly = g.v0;
        q[2].x = g.x1, q[2].y = g.y1, q[2].lx = g.u1, q[2].ly = g.v1;
        q[3].x = g.x0, q[3].y = g.y1, q[3].lx = g.u0, q[3].ly = g.v1;
        for (Vertex& c : q) c.x += dx, c.y += dy;
        Push(q);
        ++glyphs_;
    }
}

void UiPass::AddText(const UiText& t, const FontAtlas& font) {
    if (t.text.empty() || t.pixelSize <= 0 || t.color.a <= 0) return;
    scratch_.clear();
    // Laid out once into a reused buffer; the shadow and the text both draw from it. The anchor x
    // below depends on the same align value: left edge, centre or right edge.
    TextBlock block = font.Layout(t.text, t.pixelSize, t.align, scratch_);
    float x = t.align == TextAlign::Left     ? t.x
              : t.align == TextAlign::Center ? t.x + t.w * 0.5f
                                             : t.x + t.w;
    // Centre the cap-height box of all lines in the rect.
    float blockHeight = (block.lines - 1) * block.lineHeight + block.capHeight;
    // For a rect at y 100, 60 high, with cap height 20, one line gets baseline 140 and its
    // capitals fill 120 to 140. Two lines at line height 30 get baselines 125 and 155, again
    // centred on 130.
    float baseline = t.y + t.h * 0.5f - blockHeight * 0.5f + block.capHeight;
    if (t.shadow) {
        // Grows with the text within limits: 1 pixel up to size 24, 1.5 at size 36, 2 from size
        // 48.
        float off = std::clamp(t.pixelSize / 24.0f, 1.0f, 2.0f);
        // Added before the text so that it lies beneath, and its alpha follows the text's so both
        // fade together.
        AddGlyphs(scratch_, x + off, baseline + off, Color{0, 0, 0, 0.55f * t.color.a});
    }
    AddGlyphs(scratch_, x, baseline, t.color);
}

// Returns the number of draw calls, 0 for an empty batch.
int UiPass::Flush(GLuint atlasTexture, int atlasW, int atlasH) {
    if (vertices_.empty()) return 0;
    size_t quads = vertices_.size() / 4;
    // Has to come before EnsureQuadIndices, which is handed no buffer: the vertex array brings its
    // element buffer with it.
    gl::BindVertexArray(vao_);
    EnsureQuadIndices(quads, indexQuads_);
    gl::BindArrayBuffer(vbo_);
    // Passing null first lets the driver hand out fresh storage instead of waiting for draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertices_.size() * sizeof(Vertex), vertices_.data());

    gl::BindTexture2D(atlasTexture);
    // Uniform values stay with their program, so each program used needs them once per Flush,
    // however often the runs switch back to it.
    bool used[kPrograms] = {};
    size_t first = 0;
    int calls = 0;
    for (const Run& run : runs_) {
        Program& p = programs_[run.program];
        p.program.Use();
        if (!used[run.program]) {
            used[run.program] = true;
            glUniform2f(p.uScreen, width_, height_);
            glUniform1i(p.uAtlas, 0);
            glUniform2f(p.uAtlasSize, static_cast<float>(atlasW), static_cast<float>(atlasH));
        }
        // The last argument is a byte offset into the index buffer: a run that follows 10 quads
        // starts at index 60, byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        first += run.quads;
        ++calls;
    }
    // Emptied so that a second Flush draws nothing twice. The glyph count stays until the next
    // Begin.
    vertices_.clear();
    runs_.clear();
    return calls;
}

void UiPass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    // Goes back to 0 together with ibo_, as the count belongs to the deleted index buffer.
    indexQuads_ = 0;
    for (Program& p : programs_) p.program.Destroy();
}

}  // namespace gc::render
