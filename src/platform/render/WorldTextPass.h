#pragma once
// Text labels placed in the 3D world (on blocks and gates): camera-facing billboards by default,
// or oriented by their own rotation. All labels are one draw call, depth-tested against the
// meshes but not writing depth.
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class WorldTextPass {
  public:
    bool Init();
    // Returns the number of draw calls issued (0 or 1).
    int Draw(const RenderFrame& frame, const Mat4& viewProj, const FontAtlas& font,
             GLuint atlasTexture);
    int GlyphCount() const { return glyphs_; }
    void Shutdown();

  private:
    struct Vertex {
        float x, y, z;
        float u, v;
        float color[4];
    };
    ShaderProgram program_;
    GLint uViewProj_ = -1, uAtlas_ = -1, uAtlasSize_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<GlyphQuad> scratch_;
    int glyphs_ = 0;
};

}  // namespace gc::render
