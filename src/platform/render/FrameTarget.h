#pragma once
// Where the renderer draws: a multisampled colour + depth target resolved to a single-sample
// colour target after each frame (what gets read back or copied to the window), a single-sample
// target of its own, or, for a single-sampled window, the window's framebuffer 0 itself (no
// copy, no memory of ours).
#include "platform/render/Gl.h"

namespace gc::render {

class FrameTarget {
  public:
    // samples 0 or 1 draws straight into the single-sample target, or into framebuffer 0 when
    // window is true. Clamped to what GL allows.
    bool Create(int width, int height, int samples, bool window = false);
    void Destroy();
    void BindForDrawing() const;
    // Resolves the multisampled image; afterwards the resolved target is bound for reading.
    void Resolve() const;
    GLuint ResolvedFbo() const { return resolveFbo_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    bool IntoWindow() const { return intoWindow_; }  // drawing lands in framebuffer 0 directly

  private:
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool intoWindow_ = false;
};

}  // namespace gc::render
