/*
 * Paints a vertical two-colour gradient behind the scene, touching just the pixels whose depth is
 * still at its cleared value. Clear resets the target first, the scene's geometry then writes
 * depth, and Draw comes after it with quads lying on the far plane. With spans switched on,
 * SkySpans projects the large faces of opaque boxes and leaves out screen areas they surely cover,
 * so fewer pixels reach the depth test. That estimate errs towards drawing too much, because the
 * depth test rejects the surplus while a wrongly omitted pixel would keep the clear colour.
 */
#include "platform/render/BackgroundPass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GlState.h"

namespace gc::render {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
void main() {
    gl_Position = vec4(aPosition, 1.0, 1.0);  // on the far plane
}
)";

// The blend depends on the pixel's row in the target and not on the quad, so a background split
// into many spans shows no seams.
constexpr const char* kFragment = R"(#version 330 core
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uHeight;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom, uTop, gl_FragCoord.y / uHeight), 1.0);
}
)";

constexpr int kBand = 16;       // rows a span covers at most
constexpr float kMinFace = 48;  // faces narrower or lower on screen than this are left out
constexpr float kMargin = 1;    // pixels kept from a face's projected edge

struct Clip {
    float x, y, z, w;
};

// Column-major product with an implied w of 1. The perspective divide is left to the caller, since
// clipping must come before it.
Clip ToClip(const Mat4& m, Vec3 p) {
    const float* a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12],
            a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14],
            a[3] * p.x + a[7] * p.y + a[11] * p.z + a[15]};
}

// Keeps the part of the polygon where s * z <= w (s = 1: the far plane, -1: the near plane).
int ClipDepth(const Clip* in, int n, float s, Clip* out) {
    // Walks the edges, keeping inside corners and adding a point where an edge crosses the plane;
    // da = 1 and db = -3 give t = 0.25. A convex polygon gains at most one corner per plane, so a
    // quad grows to at most 6 across both cuts, within the callers' arrays. An empty input returns
    // 0.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Clip& a = in[i];
        const Clip& b = in[(i + 1) % n];
        const float da = a.w - s * a.z, db = b.w - s * b.z;
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.w + (b.w - a.w) * t};
        }
    }
    return m;
}

struct Interval {
    float l, r;
};

// The convex polygon's x extent on the line at height y (false if the line misses it).
bool ExtentAt(const Vec2* p, int n, float y, Interval& out) {
    float l = 1e30f, r = -1e30f;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n];
        // The one-sided comparison skips horizontal edges, so the division below never has a zero
        // divisor, and a corner lying exactly on the line is not missed. With no crossing, l stays
        // above r and the result is false.
        if ((a.y <= y) != (b.y <= y)) {
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            l = std::min(l, x);
            r = std::max(r, x);
        }
    }
    out = {l, r};
    return l <= r;
}

}  // namespace

// Fills `out` with disjoint pixel rectangles, x1 and y1 exclusive, rows counted from the bottom as
// in GL. Each face is handled alone: two adjoining faces that together hide a band still leave a
// thin gap between their intervals, which costs some fill but no correctness.
void SkySpans(const RenderFrame& frame, const Mat4& viewProj, int width, int height,
              std::vector<SkySpan>& out) {
    out.clear();
    if (width <= 0 || height <= 0) return;
    // Rounded up so that a partial band at the top counts: height 100 gives 7 bands, the last
    // holding rows 96 to 99.
    const int bands = (height + kBand - 1) / kBand;
    std::vector<std::vector<Interval>> covered(static_cast<size_t>(bands));
    const float hw = 0.5f * static_cast<float>(width), hh = 0.5f * static_cast<float>(height);

    for (const MeshInstance& mi : frame.meshes) {
        if (mi.mesh != MeshKind::Box || mi.color.a < 1.0f) continue;
        const Mat4& m = mi.model;
        const Vec3 centre{m.m[12], m.m[13], m.m[14]};
        const Vec3 axis[3] = {
            {m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
        for (int f = 0; f < 6; ++f) {
            // Faces come in pairs per axis: f = 3 is the negative side of axis 1. The model's
            // columns are the box's full edge vectors, hence the half steps from the centre.
            const int i = f / 2;
            const float side = f % 2 ? -0.5f : 0.5f;
            const Vec3 u = axis[(i + 1) % 3], v = axis[(i + 2) % 3];
            const Vec3 faceCentre = centre + axis[i] * side;
            Vec3 normal = Cross(u, v);
            // The cross product's direction depends on the side and on mirrored scales, so it is
            // turned to point away from the centre before the facing test.
            if (Dot(normal, faceCentre - centre) < 0) normal = -normal;
            // Only faces turned to the camera are drawn (back faces are culled).
            if (!(Dot(normal, frame.cameraPosition - faceCentre) > 0)) continue;
            Clip quad[4] = {ToClip(viewProj, faceCentre - u * 0.5f - v * 0.5f),
                            ToClip(viewProj, faceCentre + u * 0.5f - v * 0.5f),
                            ToClip(viewProj, faceCentre + u * 0.5f + v * 0.5f),
                            ToClip(viewProj, faceCentre - u * 0.5f + v * 0.5f)};
            Clip nearCut[8], farCut[12];
            int n = ClipDepth(quad, 4, -1, nearCut);
            n = ClipDepth(nearCut, n, 1, farCut);
            if (n < 3) continue;
            Vec2 poly[12];
            float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
            bool finite = true;
            for (int k = 0; k < n; ++k) {
                // Clipping still allows w = 0, where the divide has no usable result. Written as
                // !(w > 0), the test also catches NaN.
                if (!(farCut[k].w > 0)) finite = false;
                poly[k] = {(farCut[k].x / farCut[k].w + 1) * hw,
                           (farCut[k].y / farCut[k].w + 1) * hh};
                finite = finite && std::isfinite(poly[k].x) && std::isfinite(poly[k].y);
                x0 = std::min(x0, poly[k].x), x1 = std::max(x1, poly[k].x);
                y0 = std::min(y0, poly[k].y), y1 = std::max(y1, poly[k].y);
            }
            if (!finite || x1 - x0 < kMinFace || y1 - y0 < kMinFace) continue;
            // Rows' centres of a band lie within the face's; the convex outline's widest common
            // part of all of them is where its first and last rows agree.
            const int b0 = std::max(0, static_cast<int>(std::ceil((y0 + kMargin - 0.5f) / kBand)));
            for (int b = b0; b < bands; ++b) {
                const float top = static_cast<float>(std::min((b + 1) * kBand, height)) - 0.5f;
                const float bottom = static_cast<float>(b * kBand) + 0.5f;
                if (top > y1 - kMargin) break;
                Interval lo, hi;
                if (!ExtentAt(poly, n, bottom, lo) || !ExtentAt(poly, n, top, hi)) continue;
                // An x inside the outline at both the first and last row is inside it at the rows
                // between, by convexity. Extents 100..300 and 120..280 give 121..279 after the
                // margin.
                const float l = std::max(lo.l, hi.l) + kMargin, r = std::min(lo.r, hi.r) - kMargin;
                if (r > l) covered[static_cast<size_t>(b)].push_back({l, r});
            }
        }
    }

    // Each band's gaps, pixels whose centre is not inside a covered interval; a gap the same as
    // the one in the band below grows that span instead.
    std::vector<SkySpan> open, next;
    // Sweeps the intervals from left to right, so they must be sorted by l. Overlapping ones merge
    // because x only moves forward, and parts beyond the screen's sides are cut by starting at 0
    // and by the clamp to width.
    auto gaps = [&](int b, std::vector<Interval>& in, std::vector<SkySpan>& spans) {
        spans.clear();
        std::sort(in.begin(), in.end(),
                  [](const Interval& a, const Interval& c) { return a.l < c.l; });
        const int y0 = b * kBand, y1 = std::min(y0 + kBand, height);
        int x = 0;  // the first pixel not yet certainly covered
        for (const Interval& c : in) {
            // Pixels i with i + 0.5 in [l, r).
            const int first = static_cast<int>(std::ceil(c.l - 0.5f));
            const int last = static_cast<int>(std::ceil(c.r - 0.5f));  // one past
            if (last <= x) continue;
            if (first > x) spans.push_back({x, y0, std::min(first, width), y1});
            x = std::max(x, last);
            if (x >= width) break;
        }
        if (x < width) spans.push_back({x, y0, width, y1});
    };
    for (int b = 0; b < bands; ++b) {
        gaps(b, covered[static_cast<size_t>(b)], next);
        const bool same =
            next.size() == open.size() && std::equal(next.begin(), next.end(), open.begin(),
                                                     [](const SkySpan& a, const SkySpan& c) {
                                                         return a.x0 == c.x0 && a.x1 == c.x1;
                                                     });
        if (same) {
            // Two fully covered bands also compare as the same, but then `open` is empty and
            // next.front() is not reached.
            for (SkySpan& s : open) s.y1 = next.front().y1;
        } else {
            out.insert(out.end(), open.begin(), open.end());
            open.swap(next);
        }
    }
    // The last group has no differing band after it to push it out.
    out.insert(out.end(), open.begin(), open.end());
}

bool BackgroundPass::Init(bool spans) {
    useSpans_ = spans;
    if (!program_.Build("background", kVertex, kFragment)) return false;
    uTop_ = program_.Uniform("uTop");
    uBottom_ = program_.Uniform("uBottom");
    uHeight_ = program_.Uniform("uHeight");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ has to be bound before
    // this call.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// glClear obeys the write masks, so depth writes must be on here, and Draw turns them off. Without
// `colour` the old colour contents stay.
void BackgroundPass::Clear(Color bottom, bool colour) {
    glClearColor(bottom.r, bottom.g, bottom.b, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Equal ends need no gradient, as a clear in that colour gives the same picture. Alpha is not
// compared.
bool BackgroundPass::Fills(const RenderFrame& frame) {
    return frame.clearTop.r != frame.clearBottom.r || frame.clearTop.g != frame.clearBottom.g ||
           frame.clearTop.b != frame.clearBottom.b;
}

// Returns 1 if it issued its draw call, otherwise 0. It leaves its depth, blend and cull settings
// in place for whatever draws next.
int BackgroundPass::Draw(const RenderFrame& frame, const Mat4& viewProj, int targetWidth,
                         int targetHeight) {
    const Color top = frame.clearTop, bottom = frame.clearBottom;
    if (!Fills(frame)) return 0;
    if (useSpans_) {
        SkySpans(frame, viewProj, targetWidth, targetHeight, spans_);
    } else {
        spans_.assign(1, SkySpan{0, 0, targetWidth, targetHeight});  // the depth test cuts it
    }
    if (spans_.empty()) return 0;
    vertices_.clear();
    const float sx = 2.0f / static_cast<float>(targetWidth),
                sy = 2.0f / static_cast<float>(targetHeight);
    for (const SkySpan& s : spans_) {
        // Pixel edges to clip coordinates: x = 200 on an 800 wide target becomes 200 * 2 / 800 - 1
        // = -0.5.
        const float x0 = s.x0 * sx - 1, x1 = s.x1 * sx - 1, y0 = s.y0 * sy - 1, y1 = s.y1 * sy - 1;
        vertices_.insert(vertices_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    gl::Enable(GL_DEPTH_TEST, true);  // passes only where the clear's depth is left
    // The quads' depth equals the cleared value of 1, so a strict less-than test would reject them
    // everywhere.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(false);
    gl::Enable(GL_BLEND, false);
    gl::Enable(GL_CULL_FACE, false);
    program_.Use();
    glUniform3f(uTop_, top.r, top.g, top.b);
    glUniform3f(uBottom_, bottom.r, bottom.g, bottom.b);
    glUniform1f(uHeight_, static_cast<float>(targetHeight > 0 ? targetHeight : 1));
    gl::BindVertexArray(vao_);
    gl::BindArrayBuffer(vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 2));
    return 1;
}

void BackgroundPass::Shutdown() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    // Zeroed names make a repeated call skip the deletes.
    vao_ = vbo_ = 0;
    program_.Destroy();
}

}  // namespace gc::render
