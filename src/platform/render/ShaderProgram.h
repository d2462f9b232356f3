#pragma once
// A linked GLSL program. Compile and link errors go to the engine log with the program's name.
#include <string>
#include <string_view>

#include "platform/render/Gl.h"

namespace gc::render {

class ShaderProgram {
  public:
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    void Use() const;  // through the state cache
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint Id() const { return id_; }
    void Destroy();

  private:
    GLuint id_ = 0;
};

}  // namespace gc::render
