#pragma once
// Screen-space 2D drawing in window pixels (origin top-left): rounded rects with outline and
// fill methods, discs and glyph runs. Shapes are signed-distance
// functions in the fragment shader. Everything added between Begin and Flush is drawn in order,
// so UI commands keep their painter's order. On hardware GL that is one draw call; on a software
// rasteriser one per run of quads that share a program (glyphs, shapes, radial fills, and the
// plain inside of a large rect).
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class UiPass {
  public:
    // splitPrograms: a program per kind of quad (for software rasterisers), else one for all.
    bool Init(bool splitPrograms);
    void Begin(float width, float height);
    void AddRect(const UiRect& rect, bool circle);
    void AddText(const UiText& text, const FontAtlas& font);
    // Returns the number of draw calls issued.
    int Flush(GLuint atlasTexture, int atlasW, int atlasH);
    int GlyphCount() const { return glyphs_; }
    void Shutdown();

  private:
    struct Vertex {
        float x, y;
        float lx, ly;  // shapes: pixels from the rect centre; glyphs: atlas uv
        float hw, hh;
        float radius, outline;
        float mode, method, amount, origin;
        float color[4];
        float outlineColor[4];
    };
    void Push(const Vertex (&quad)[4]);
    void AddGlyphs(const std::vector<GlyphQuad>& quads, float dx, float dy, Color color);

    static constexpr int kPrograms = 5;           // glyphs, shapes, radial fills, all in one, solid
    static constexpr float kSolid = 3;            // Vertex::mode of a rect's plain inside
    static constexpr float kSolidArea = 64 * 64;  // smaller insides stay with their rect
    struct Program {
        ShaderProgram program;
        GLint uScreen = -1, uAtlas = -1, uAtlasSize = -1;
    };
    struct Run {
        int program;
        size_t quads;
    };
    Program programs_[kPrograms];
    std::vector<Run> runs_;
    bool split_ = true;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<GlyphQuad> scratch_;
    float width_ = 1, height_ = 1;
    int glyphs_ = 0;
};

}  // namespace gc::render
