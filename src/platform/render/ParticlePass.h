#pragma once
// Particles: camera-facing soft round sprites, one instanced draw. The blend is half additive
// (premultiplied colour with half the alpha kept), so sparks glow on dark backgrounds and dark
// debris still shows on bright ones.
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class ParticlePass {
  public:
    bool Init();
    // Returns the number of draw calls issued (0 or 1).
    int Draw(const RenderFrame& frame, const Mat4& viewProj);
    void Shutdown();

  private:
    struct Instance {
        float x, y, z, size;
        float color[4];
    };
    ShaderProgram program_;
    GLint uViewProj_ = -1, uRight_ = -1, uUp_ = -1;
    GLuint vao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    std::vector<Instance> instances_;
};

}  // namespace gc::render
