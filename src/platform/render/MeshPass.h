#pragma once
// Draws the frame's mesh instances: grouped by mesh kind and drawn instanced (model matrix,
// colour and emissive per instance), lit by one directional light with ambient, a soft specular
// and a rim. Opaque instances first; translucent ones (alpha < 1) after, back to front.
#include <array>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class MeshPass {
  public:
    bool Init();
    // Returns the number of draw calls issued.
    int Draw(const RenderFrame& frame, const Mat4& viewProj);
    void Shutdown();

  private:
    struct Instance {
        float model[16];
        float color[4];
        float emissive;
    };
    struct Batch {
        MeshKind kind;
        bool mirrored;  // negative determinant: the winding flips on screen
        bool translucent;
        int first, count;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        bool closed = true;
    };
    void Gather(const RenderFrame& frame);
    void DrawBatch(const Batch& batch);

    ShaderProgram program_;
    GLint uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCamera_ = -1;
    std::array<Mesh, 4> meshes_{};
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    struct Sorted {
        int key;  // mesh kind * 2 + mirrored
        float depth;
        int index;
    };
    std::vector<Sorted> opaque_;
    std::vector<std::pair<float, int>> translucent_;  // view depth, instance index
};

}  // namespace gc::render
