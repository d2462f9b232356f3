/*
 * Draws a frame's mesh instances with instancing, the opaque ones first and the translucent ones
 * later, so that other passes can draw in between. DrawOpaque culls, sorts and packs both halves
 * into one instance array, uploads it once and sets the uniforms; DrawTranslucent only replays the
 * remaining batches, so it has to follow DrawOpaque in the same frame. Each batch is a run of
 * neighbouring instances sharing a mesh, level of detail and winding, and becomes one draw call.
 * Init must have built the programs and one vertex array per mesh and level before either half is
 * drawn.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/render/GlState.h"

namespace gc::render {
namespace {

// The vertex and instance attributes both mesh programs read, in the layout the VAO sets up.
constexpr const char* kMeshInputs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iEmissive;
uniform mat4 uViewProj;
)";

// The dot product of m[0] and cof[0] is the determinant. A mirrored model makes it negative and
// turns the cofactor normals inwards; its sign turns them back. With scale (2, 1, 1) the cofactors
// are (1, 2, 2), so a normal along (1, 1, 0) becomes (1, 2, 0), leaning away from the stretched
// axis. A model flattened to zero along an axis has sign 0, hence a zero normal, and falls back to
// the mesh's own. The length is left as it comes, since the fragment shader normalises after
// interpolation.
const std::string kVertex = std::string(kMeshInputs) + R"(out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out float vEmissive;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Cofactor matrix = det * inverse-transpose: right for non-uniform scale, no inverse needed.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = cof * aNormal * sign(dot(m[0], cof[0]));
    vNormal = dot(n, n) > 1e-12 ? n : aNormal;
    vWorld = world.xyz;
    vColor = iColor;
    vEmissive = iEmissive;
    gl_Position = uViewProj * world;
}
)";

// Handles surfaces seen from either side: a back-facing pixel flips its normal, which depends on
// DrawBatch having set the front-face winding to suit the model. Emissive 1 or more shows the
// plain base colour, 0 or less the fully lit one. Alpha is written without multiplying the colour
// by it, as the blend factors in DrawTranslucent expect.
constexpr const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in float vEmissive;
uniform vec3 uLightDir;   // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamera - vWorld);
    float ndl = max(dot(n, uLightDir), 0.0);
    // Powers by multiplication: pow() is exp2(log2()) per pixel on a software rasteriser.
    float h = max(dot(n, normalize(uLightDir + v)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h32 = h8 * h8 * h8 * h8;
    float spec = ndl > 0.0 ? h32 * h8 * 0.22 : 0.0;  // h^40
    float r = 1.0 - max(dot(n, v), 0.0);
    float rim = r * r * r * 0.22;
    vec3 base = vColor.rgb;
    vec3 lit = base * (uAmbient + uLightColor * ndl) + uLightColor * spec + (base * 0.6 + 0.4) * rim;
    fragColor = vec4(mix(lit, base, clamp(vEmissive, 0.0, 1.0)), vColor.a);
}
)";

// Closed meshes whose faces are flat (the box): the normal, the diffuse light and the colours
// are the same over a face, so the vertex shader works them out once (flat varyings) and the
// fragment shader only does what depends on the view: the specular and the rim. Same lighting as
// above, term for term. A software rasteriser pays about one instruction per pixel for every
// operation here, so the view vector d comes in the face's own frame: n, t along the light's
// part in the face, and b. Each of d's coordinates is affine in the position, so interpolation
// gives it exactly, and n.d, l.d and |d| cost five operations instead of fifteen.
const std::string kFlatVertex =
    std::string(kMeshInputs) + R"(uniform vec3 uLightDir;   // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
out vec3 vView;            // camera - position in (n, t, b)
flat out vec2 vLight;      // the light in (n, t, b): (n.l, t.l, 0)
flat out float vNdl;
flat out vec3 vBase;       // everything but the specular and the rim, emissive mixed in
flat out vec3 vSpecColor;  // times h^40
flat out vec3 vRimColor;   // times (1 - n.v)^3
flat out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = cof * aNormal * sign(dot(m[0], cof[0]));
    n = normalize(dot(n, n) > 1e-12 ? n : aNormal);
    float nl = dot(n, uLightDir);
    vec3 t = uLightDir - nl * n;
    if (dot(t, t) < 1e-12) t = cross(n, abs(n.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0));
    t = normalize(t);
    vec3 d = uCamera - world.xyz;
    vView = vec3(dot(n, d), dot(t, d), dot(cross(n, t), d));
    vLight = vec2(nl, dot(t, uLightDir));
    float ndl = max(nl, 0.0);
    float unlit = 1.0 - clamp(iEmissive, 0.0, 1.0);
    vec3 base = iColor.rgb;
    vNdl = ndl;
    vBase = base * (uAmbient + uLightColor * ndl) * unlit + base * (1.0 - unlit);
    vSpecColor = ndl > 0.0 ? uLightColor * (0.22 * unlit) : vec3(0.0);
    vRimColor = (base * 0.6 + 0.4) * (0.22 * unlit);
    vAlpha = iColor.a;
    gl_Position = uViewProj * world;
}
)";

// Back faces are culled, so n.v >= 0 and h >= 0 on every pixel drawn.
constexpr const char* kFlatFragment = R"(#version 330 core
in vec3 vView;
flat in vec2 vLight;
flat in float vNdl;
flat in vec3 vBase;
flat in vec3 vSpecColor;
flat in vec3 vRimColor;
flat in float vAlpha;
out vec4 fragColor;
void main() {
    float inv = inversesqrt(dot(vView, vView));
    float ndv = vView.x * inv;
    // n.normalize(l + v) = (n.l + n.v) / |l + v|, and |l + v|^2 = 2 + 2 l.v for unit l and v.
    float ldv = (vLight.x * vView.x + vLight.y * vView.y) * inv;
    // h is a cosine; where v is almost -l it would overflow and, times an unlit face's zero
    // specular colour, give NaN (a black spot).
    float h = min((vNdl + ndv) * inversesqrt(max(2.0 + 2.0 * ldv, 1e-8)), 1.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8, h32 = h16 * h16;
    float r = 1.0 - ndv;
    fragColor = vec4(vBase + vSpecColor * (h32 * h8) + vRimColor * (r * r * r), vAlpha);
}
)";

// First of six consecutive locations, 2 to 7: the four columns of the model matrix, the colour,
// then the emissive factor. They have to agree with kMeshInputs.
constexpr GLuint kInstanceAttrib = 2;

// The length of the model matrix's longest axis: the largest scale it applies.
float LongestAxis(const Mat4& model) {
    // The matrix is stored by columns, so axis c starts at m[c * 4], and the translation in m[12]
    // to m[14] stays out. Squared lengths are compared and the root taken once: scales 2, 3 and 1
    // give 4, 9 and 1, hence 3.
    const float* m = model.m;
    float longest = 0;
    for (int c = 0; c < 3; ++c)
        longest = std::max(longest, m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] +
                                        m[c * 4 + 2] * m[c * 4 + 2]);
    return std::sqrt(longest);
}

// The six planes of the view volume (normals inwards, not normalised) from clip = viewProj * p,
// with clip z in [-w, w].
struct Frustum {
    // Each plane is (a, b, c, d), with a point inside where a x + b y + c z + d >= 0. They come in
    // pairs for clip x, y and z, the -w side first.
    float plane[6][4];
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int side = 0; side < 2; ++side) {
                float* p = plane[i * 2 + side];
                const float sign = side == 0 ? 1.0f : -1.0f;
                // Row 3 of the matrix gives clip w and row i the clip coordinate, so the plane is
                // w + x >= 0 or w - x >= 0, and likewise for y and z. A point with clip x = -3 and
                // w = 2 gives -1 and 5: outside the first plane, inside the second.
                for (int c = 0; c < 4; ++c) p[c] = vp.m[c * 4 + 3] + sign * vp.m[c * 4 + i];
            }
    }
    // The unit meshes fit in the unit cube, so a sphere of radius sqrt(3)/2 times the longest
    // axis of the model matrix holds each of them: whatever it cuts is kept.
    bool MayShow(const Mat4& model) const {
        const float* m = model.m;
        const float radius = 0.8660254f * LongestAxis(model);
        for (const float* p : plane) {
            const float d = p[0] * m[12] + p[1] * m[13] + p[2] * m[14] + p[3];
            // d is the distance times the length of the plane's normal, so the radius is scaled by
            // that length instead of dividing d. With a normal of length 2 and a radius of 0.866
            // the limit is -1.732: d = -1.5 is kept, d = -2 is rejected. A NaN makes the
            // comparison false and the mesh is kept, so Gather still has to cope with depths that
            // are not finite.
            if (d < -radius * std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])) return false;
        }
        return true;
    }
};

// Determinant of the upper 3x3 part. Gather needs only its sign: negative means the model mirrors
// the mesh and reverses its winding. Zero counts as not mirrored.
float Det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

}  // namespace

// The order of the two programs matters: DrawBatch picks index 1 for meshes with flat faces and 0
// for the others. A failed build returns before any buffer or vertex array is created.
bool MeshPass::Init() {
    if (!programs_[0].program.Build("mesh", kVertex.c_str(), kFragment) ||
        !programs_[1].program.Build("mesh (flat faces)", kFlatVertex.c_str(), kFlatFragment))
        return false;
    for (Program& p : programs_) {
        p.uViewProj = p.program.Uniform("uViewProj");
        p.uLightDir = p.program.Uniform("uLightDir");
        p.uLightColor = p.program.Uniform("uLightColor");
        p.uAmbient = p.program.Uniform("uAmbient");
        p.uCamera = p.program.Uniform("uCamera");
    }

    glGenBuffers(1, &instanceVbo_);
    // The cast relies on the mesh kinds being numbered 0 to 3. Kinds without levels of detail fill
    // only their level 0 slot; the others stay empty and are never drawn, because detailOf gives 0
    // for such kinds.
    for (int k = 0; k < 4; ++k)
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            const MeshKind kind = static_cast<MeshKind>(k);
            if (detail > 0 && !HasDetailLevels(kind)) continue;
            MeshGeometry geometry = BuildMesh(kind, detail);
            Mesh& mesh = meshes_[k * kDetailLevels + detail];
            mesh.indexCount = static_cast<GLsizei>(geometry.indices.size());
            mesh.closed = geometry.closed;
            // The flat program assumes that back faces are culled, so a mesh must be closed to use
            // it. The open quad can be seen from behind and keeps the general program.
            mesh.flatFaces = geometry.closed && kind == MeshKind::Box;
            glGenVertexArrays(1, &mesh.vao);
            // Bound before the buffers are set up, because the vertex array records the attribute
            // pointers and the index buffer binding made while it is bound.
            glBindVertexArray(mesh.vao);
            glGenBuffers(1, &mesh.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
            glBufferData(GL_ARRAY_BUFFER, geometry.vertices.size() * sizeof(MeshVertex),
                         geometry.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glGenBuffers(1, &mesh.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, geometry.indices.size() * sizeof(uint16_t),
                         geometry.indices.data(), GL_STATIC_DRAW);
            // Divisor 1 advances these attributes once per instance instead of once per vertex.
            // Their pointers are left to DrawBatch, since they depend on where a batch starts in
            // the instance buffer.
            for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 6; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    // Unbinding keeps a later index buffer binding from altering the last mesh's vertex array.
    glBindVertexArray(0);
    return true;
}

// Fills instances_ in drawing order and batches_ with ranges of it, opaque before translucent. The
// lists are cleared rather than replaced, so their storage serves again next frame.
void MeshPass::Gather(const RenderFrame& frame, const Mat4& viewProj, int targetHeight) {
    const Frustum frustum(viewProj);
    instances_.clear();
    batches_.clear();
    translucent_.clear();
    instances_.reserve(frame.meshes.size());

    auto pack = [&](const MeshInstance& mi) {
        Instance in;
        std::copy(std::begin(mi.model.m), std::end(mi.model.m), in.model);
        in.color[0] = mi.color.r, in.color[1] = mi.color.g, in.color[2] = mi.color.b,
        in.color[3] = mi.color.a;
        in.emissive = mi.emissive;
        instances_.push_back(in);
    };
    // Describes the instance packed last, so pack must be called just before it. Only the newest
    // batch can grow: two boxes and then a sphere give the ranges (first 0, count 2) and (first 2,
    // count 1).
    auto addToBatch = [&](MeshKind kind, int detail, bool mirrored, bool translucent) {
        int index = static_cast<int>(instances_.size()) - 1;
        if (!batches_.empty()) {
            Batch& last = batches_.back();
            if (last.kind == kind && last.detail == detail && last.mirrored == mirrored &&
                last.translucent == translucent && last.first + last.count == index) {
                ++last.count;
                return;
            }
        }
        batches_.push_back({kind, detail, mirrored, translucent, index, 1});
    };
    // Pixels per world unit at a view depth of 1, for the levels of detail.
    const float pixelsPerUnit =
        std::fabs(frame.proj.at(1, 1)) * 0.5f * static_cast<float>(targetHeight);
    // The unit meshes have radius 0.5, hence the factor. At 600 pixels per unit, a sphere of
    // diameter 1 has a radius of 30 pixels at depth 10 and gets level 0; at depth 20 it has 15
    // pixels and gets level 1. A centre at or behind the camera, or a NaN depth, takes the finest
    // level, which also avoids dividing by zero.
    auto detailOf = [&](const MeshInstance& mi, float depth) {
        if (!HasDetailLevels(mi.mesh) || !(depth > 1e-3f)) return 0;
        return DetailFor(0.5f * LongestAxis(mi.model) * pixelsPerUnit / depth);
    };

    // Opaque: one batch per (kind, detail, winding), each front to back so early depth rejects
    // more.
    Vec3 fwd = frame.cameraForward.Normalized();
    opaque_.clear();
    for (int i = 0; i < static_cast<int>(frame.meshes.size()); ++i) {
        const MeshInstance& mi = frame.meshes[i];
        if (mi.color.a < 1.0f || !frustum.MayShow(mi.model)) continue;
        Vec3 t{mi.model.m[12], mi.model.m[13], mi.model.m[14]};
        float depth = Dot(t - frame.cameraPosition, fwd);
        if (!std::isfinite(depth)) depth = 0;  // NaN would break the sort
        // Packs kind, level and winding into one integer that sorts by kind first. Kind 1, level
        // 2, mirrored gives (1 * 4 + 2) * 2 + 1 = 13; the loop below unpacks it as 13 / 2 = 6, 6 /
        // 4 = 1, 6 % 4 = 2 and an odd key for mirrored.
        int key = (static_cast<int>(mi.mesh) * kDetailLevels + detailOf(mi, depth)) * 2 +
                  (Det3(mi.model) < 0 ? 1 : 0);
        opaque_.push_back({key, depth, i});
    }
    // The index as last resort makes the order total, so meshes at equal depth do not swap places
    // between frames although std::sort is not stable.
    std::sort(opaque_.begin(), opaque_.end(), [](const Sorted& a, const Sorted& b) {
        return a.key != b.key ? a.key < b.key
                              : (a.depth != b.depth ? a.depth < b.depth : a.index < b.index);
    });
    for (const Sorted& o : opaque_) {
        pack(frame.meshes[o.index]);
        addToBatch(static_cast<MeshKind>(o.key / 2 / kDetailLevels), o.key / 2 % kDetailLevels,
                   (o.key & 1) != 0, false);
    }
    // Taken after the last opaque batch and before the first translucent one, it splits batches_
    // between the two draw methods. The translucent flag keeps a batch from running across it.
    firstTranslucent_ = batches_.size();
    // Translucent: back to front, merging neighbours that share a mesh and winding.
    for (int i = 0; i < static_cast<int>(frame.meshes.size()); ++i) {
        const MeshInstance& mi = frame.meshes[i];
        // Alpha of 1 or more was handled as opaque above; alpha of 0 or less would leave no trace
        // and is dropped.
        if (mi.color.a >= 1.0f || mi.color.a <= 0.0f || !frustum.MayShow(mi.model)) continue;
        Vec3 t{mi.model.m[12], mi.model.m[13], mi.model.m[14]};
        float depth = Dot(t - frame.cameraPosition, fwd);
        translucent_.push_back({std::isfinite(depth) ? depth : 0.0f, i});
    }
    // Blending depends on order, so the farthest comes first; the stable sort leaves meshes at
    // equal depth in the frame's order.
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sorting by mesh here would break the depth order, so a box, a sphere and a box behind one
    // another stay three batches.
    for (const auto& [depth, i] : translucent_) {
        const MeshInstance& mi = frame.meshes[i];
        pack(mi);
        addToBatch(mi.mesh, detailOf(mi, depth), Det3(mi.model) < 0, true);
    }
}

// The programs keep them for the translucent half, whatever is drawn in between.
void MeshPass::SetUniforms(const RenderFrame& frame, const Mat4& viewProj) {
    // The frame gives the direction in which the light travels; the shaders want the one towards
    // it.
    Vec3 toLight = (-frame.lightDirection).Normalized();
    for (Program& p : programs_) {
        p.program.Use();
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(p.uLightDir, toLight.x, toLight.y, toLight.z);
        glUniform3f(p.uLightColor, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
        glUniform3f(p.uAmbient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
        glUniform3f(p.uCamera, frame.cameraPosition.x, frame.cameraPosition.y,
                    frame.cameraPosition.z);
    }
}

int MeshPass::DrawOpaque(const RenderFrame& frame, const Mat4& viewProj, int targetHeight) {
    Gather(frame, viewProj, targetHeight);
    // Counts everything that was not packed: meshes outside the view and also those with alpha of
    // 0 or less.
    culled_ = static_cast<int>(frame.meshes.size() - instances_.size());
    // With no instances there are no batches either, so DrawTranslucent returns 0 too and does not
    // miss the upload or the uniforms.
    if (instances_.empty()) return 0;

    gl::BindArrayBuffer(instanceVbo_);
    // Passing null first lets the driver hand out fresh storage instead of waiting for draws that
    // still read the previous contents.
    glBufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(Instance), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, instances_.size() * sizeof(Instance), instances_.data());
    SetUniforms(frame, viewProj);

    gl::Enable(GL_DEPTH_TEST, true);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_BLEND, false);
    gl::DepthMask(true);
    int calls = 0;
    for (size_t b = 0; b < firstTranslucent_; ++b, ++calls) DrawBatch(batches_[b]);
    // DrawBatch leaves culling as its last mesh needed it; switching it off keeps it from
    // affecting what is drawn next.
    gl::Enable(GL_CULL_FACE, false);
    return calls;
}

int MeshPass::DrawTranslucent() {
    if (firstTranslucent_ >= batches_.size()) return 0;
    gl::Enable(GL_DEPTH_TEST, true);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_BLEND, true);
    // Alpha has its own factors so that the target's coverage builds up: alpha 0.5 over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75 and leave the pixel partly
    // transparent.
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent meshes are tested against the opaque depth but do not write their own, so they
    // cannot hide one another.
    gl::DepthMask(false);
    int calls = 0;
    for (size_t b = firstTranslucent_; b < batches_.size(); ++b, ++calls) DrawBatch(batches_[b]);
    // Depth writes come back on because the mask also governs depth clears, not just later draws.
    gl::DepthMask(true);
    gl::Enable(GL_CULL_FACE, false);
    return calls;
}

void MeshPass::DrawBatch(const Batch& batch) {
    const Mesh& mesh = meshes_[static_cast<int>(batch.kind) * kDetailLevels + batch.detail];
    programs_[mesh.flatFaces ? 1 : 0].program.Use();
    gl::Enable(GL_CULL_FACE, mesh.closed);  // culls back faces, GL's default
    // The meshes wind clockwise on screen when seen from the front, and a mirrored model reverses
    // that. With the wrong winding, culling would remove the visible faces and the general shader
    // would flip its normals.
    gl::FrontFace(batch.mirrored ? GL_CCW : GL_CW);
    gl::BindVertexArray(mesh.vao);
    // glVertexAttribPointer takes its data from the buffer bound at the time of the call, so this
    // must come before the pointers below.
    gl::BindArrayBuffer(instanceVbo_);
    gl::Note();  // the instance layout below
    // An instanced draw here starts at instance 0, so the pointers are moved to the batch's first
    // instance instead. A matrix attribute takes one location per column, each 16 bytes further
    // on: column 2 starts 32 bytes into model.
    const size_t base = static_cast<size_t>(batch.first) * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(
            kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
    }
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(kInstanceAttrib + 5, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array; the
    // index type matches the uint16_t indices uploaded by Init.
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, batch.count);
}

// Needs the GL context to be current still if Init created anything. Handles return to zero once
// deleted, so a repeated call does not delete the same buffers again, and slots that were never
// filled are skipped.
void MeshPass::Shutdown() {
    for (Mesh& mesh : meshes_) {
        if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
        if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
        if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
        mesh = {};
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    instanceVbo_ = 0;
    for (Program& p : programs_) p.program.Destroy();
}

}  // namespace gc::render
