#pragma once
// The vertical background gradient: one full-screen triangle with the cheapest possible shader
// (it touches every pixel, so it matters on a software rasteriser). A flat colour is just a clear.
// The gradient lies on the far plane and is drawn after the opaque meshes with the depth test,
// so it only shades the pixels they left empty.
#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class BackgroundPass {
  public:
    bool Init();
    // Clears colour (to the bottom colour) and depth of the bound target.
    void Clear(Color bottom);
    // The gradient behind what is drawn; returns the number of draw calls (0 or 1).
    int Draw(Color top, Color bottom, int targetHeight);
    void Shutdown();

  private:
    ShaderProgram program_;
    GLint uTop_ = -1, uBottom_ = -1, uHeight_ = -1;
    GLuint vao_ = 0;
};

}  // namespace gc::render
