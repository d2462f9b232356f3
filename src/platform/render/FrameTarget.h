#pragma once
// The renderer's own framebuffers: a multisampled colour + depth target drawn into, and a
// single-sample colour target it resolves to, which is what gets read back or shown.
#include "platform/render/Gl.h"

namespace gc::render {

class FrameTarget {
  public:
    // samples 0 or 1 draws straight into the single-sample target. Clamped to what GL allows.
    bool Create(int width, int height, int samples);
    void Destroy();
    void BindForDrawing() const;
    // Resolves the multisampled image; afterwards the resolved target is bound for reading.
    void Resolve() const;
    GLuint ResolvedFbo() const { return resolveFbo_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }

  private:
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace gc::render
