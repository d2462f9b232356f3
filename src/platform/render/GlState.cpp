/*
 * Keeps a copy of the last value sent to GL for each piece of state and calls GL only when the new
 * value differs. The setters share one global cache with no locking, so they belong on the thread
 * that owns the context. State changed directly in GL leaves the copy out of date until Reset.
 */
#include "platform/render/GlState.h"

namespace gc::render::gl {
namespace {

// -1 / ~0u: unknown, so the first call always reaches GL.
struct Cache {
    int changes = 0;
    int depthTest = -1, blend = -1, cull = -1, offset = -1, depthMask = -1;
    GLenum depthFunc = ~0u, frontFace = ~0u;
    GLenum blend4[4] = {~0u, ~0u, ~0u, ~0u};
    float offsetFactor = 0, offsetUnits = 0;
    bool offsetKnown = false;
    GLuint program = ~0u, vao = ~0u, arrayBuffer = ~0u, texture = ~0u, fbo = ~0u;
};

Cache cache;

// Null means the capability has no cached value; Enable then calls GL and counts a change each
// time.
int* Slot(GLenum cap) {
    switch (cap) {
        case GL_DEPTH_TEST: return &cache.depthTest;
        case GL_BLEND: return &cache.blend;
        case GL_CULL_FACE: return &cache.cull;
        case GL_POLYGON_OFFSET_FILL: return &cache.offset;
        default: return nullptr;
    }
}

template <typename T>
bool Changed(T& cached, T value) {
    if (cached == value) return false;
    cached = value;
    ++cache.changes;
    return true;
}

}  // namespace

// The change count lives in the cache too, so read Changes() before the next Reset.
void Reset() { cache = Cache{}; }
int Changes() { return cache.changes; }
void Note(int n) { cache.changes += n; }

void Enable(GLenum cap, bool on) {
    int* slot = Slot(cap);
    if (slot && !Changed(*slot, on ? 1 : 0)) return;
    if (!slot) ++cache.changes;
    if (on) glEnable(cap);
    else glDisable(cap);
}

void DepthMask(bool on) {
    if (Changed(cache.depthMask, on ? 1 : 0)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void DepthFunc(GLenum func) {
    if (Changed(cache.depthFunc, func)) glDepthFunc(func);
}

void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    GLenum* b = cache.blend4;
    // Compared by hand rather than through Changed, so that four new factors count as one change.
    if (b[0] == srcRgb && b[1] == dstRgb && b[2] == srcAlpha && b[3] == dstAlpha) return;
    b[0] = srcRgb, b[1] = dstRgb, b[2] = srcAlpha, b[3] = dstAlpha;
    ++cache.changes;
    glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void FrontFace(GLenum mode) {
    if (Changed(cache.frontFace, mode)) glFrontFace(mode);
}

void PolygonOffset(float factor, float units) {
    // Two zeros are a legitimate offset, so a flag, not a special value, marks the pair as
    // unknown.
    if (cache.offsetKnown && cache.offsetFactor == factor && cache.offsetUnits == units) return;
    cache.offsetKnown = true;
    cache.offsetFactor = factor, cache.offsetUnits = units;
    ++cache.changes;
    glPolygonOffset(factor, units);
}

void UseProgram(GLuint program) {
    if (Changed(cache.program, program)) glUseProgram(program);
}

void BindVertexArray(GLuint vao) {
    if (Changed(cache.vao, vao)) glBindVertexArray(vao);
}

void BindArrayBuffer(GLuint buffer) {
    if (Changed(cache.arrayBuffer, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void BindTexture2D(GLuint texture) {
    if (Changed(cache.texture, texture)) {
        // Without this the bind would land on whichever unit was last made active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void BindFramebuffer(GLuint fbo) {
    if (Changed(cache.fbo, fbo)) glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

}  // namespace gc::render::gl
