#pragma once
// The GL state the passes set while drawing, through one cache: a call that would set what is
// already set is skipped, and every real change is counted (the renderer reports the count per
// frame). Reset() forgets everything; the renderer calls it at the start of each frame, so
// state set outside these calls between frames (set-up, read-back) cannot be mistaken.
#include "platform/render/Gl.h"

namespace gc::render::gl {

void Reset();
int Changes();           // real changes since Reset()
void Note(int n = 1);    // a change made without the cache (vertex layout, for one)

void Enable(GLenum cap, bool on);  // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL
void DepthMask(bool on);
void DepthFunc(GLenum func);
void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
void FrontFace(GLenum mode);
void PolygonOffset(float factor, float units);
void UseProgram(GLuint program);
void BindVertexArray(GLuint vao);
void BindArrayBuffer(GLuint buffer);
void BindTexture2D(GLuint texture);  // on unit 0
void BindFramebuffer(GLuint fbo);    // read and draw

}  // namespace gc::render::gl
