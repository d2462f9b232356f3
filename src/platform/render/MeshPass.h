#pragma once
// Draws the frame's mesh instances: grouped by mesh kind and drawn instanced (model matrix,
// colour and emissive per instance), lit by one directional light with ambient, a soft specular
// and a rim. Opaque instances first; translucent ones (alpha < 1) after, back to front.
#include <array>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"

namespace gc::render {

class MeshPass {
  public:
    bool Init();
    // Opaque instances first, then (after whatever the caller draws between, such as the
    // background) the translucent ones. Each returns the number of draw calls issued.
    // targetHeight: the picture's height in pixels, which picks the spheres' and cylinders'
    // levels of detail.
    int DrawOpaque(const RenderFrame& frame, const Mat4& viewProj, int targetHeight);
    int DrawTranslucent();
    // Instances of the last frame left out because they lie wholly outside the view (or are
    // fully transparent).
    int Culled() const { return culled_; }
    void Shutdown();

  private:
    struct Instance {
        float model[16];
        float color[4];
        float emissive;
    };
    struct Batch {
        MeshKind kind;
        int detail;
        bool mirrored;  // negative determinant: the winding flips on screen
        bool translucent;
        int first, count;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        bool closed = true;
        bool flatFaces = false;  // drawn with the flat-face program
    };
    struct Program {
        ShaderProgram program;
        GLint uViewProj = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uCamera = -1;
    };
    void Gather(const RenderFrame& frame, const Mat4& viewProj, int targetHeight);
    void DrawBatch(const Batch& batch);
    void SetUniforms(const RenderFrame& frame, const Mat4& viewProj);
    size_t firstTranslucent_ = 0;  // index into batches_
    int culled_ = 0;

    std::array<Program, 2> programs_;               // any mesh; closed meshes with flat faces
    std::array<Mesh, 4 * kDetailLevels> meshes_{};  // kind * kDetailLevels + detail
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    struct Sorted {
        int key;  // (mesh kind * kDetailLevels + detail) * 2 + mirrored
        float depth;
        int index;
    };
    std::vector<Sorted> opaque_;
    std::vector<std::pair<float, int>> translucent_;  // view depth, instance index
};

}  // namespace gc::render
