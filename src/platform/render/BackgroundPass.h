#pragma once
// The vertical background gradient with the cheapest possible shader (it may touch every pixel,
// so it matters on a software rasteriser). A flat colour is just a clear. The gradient lies on
// the far plane and is drawn after the opaque meshes with the depth test, so it only shades the
// pixels they left empty; and, on a software rasteriser, only over the spans that large opaque
// box faces do not certainly cover, since it still pays for each 4x4 block the depth test turns
// away. A GPU turns those away for next to nothing: there the spans would only cost the CPU.
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

// A rectangle of the picture in pixels, rows counted from the bottom: [x0, x1) x [y0, y1).
struct SkySpan {
    int x0, y0, x1, y1;
};

// The rectangles, covering the whole width x height picture but what the front faces of large
// opaque boxes in `frame` certainly cover (a pixel of margin at every edge), where the gradient
// may show.
void SkySpans(const RenderFrame& frame, const Mat4& viewProj, int width, int height,
              std::vector<SkySpan>& out);

class BackgroundPass {
  public:
    // spans: draw only over SkySpans (a software rasteriser); else one full-screen quad.
    bool Init(bool spans);
    // Clears depth and stencil of the bound target and, if `colour`, its colour to the bottom
    // colour. Stencil goes with depth: alone, depth is a masked clear on a software rasteriser.
    void Clear(Color bottom, bool colour = true);
    // Whether Draw paints every pixel the opaque meshes leave (a gradient; a flat colour is the
    // clear's).
    static bool Fills(const RenderFrame& frame);
    // The gradient behind what is drawn; returns the number of draw calls (0 or 1).
    int Draw(const RenderFrame& frame, const Mat4& viewProj, int targetWidth, int targetHeight);
    void Shutdown();

  private:
    ShaderProgram program_;
    GLint uTop_ = -1, uBottom_ = -1, uHeight_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    bool useSpans_ = true;
    std::vector<SkySpan> spans_;
    std::vector<float> vertices_;
};

}  // namespace gc::render
