/*
 * Compiles a vertex and a fragment source and links them into one GL program. Build runs both
 * sources through WithPrelude and Compile; a failure in either stage or in the link is logged and
 * leaves id_ at 0, so Destroy then has nothing to delete.
 */
#include "platform/render/ShaderProgram.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlState.h"

namespace gc::render {
namespace {

// Shaders are written for GLSL 3.30; their version line becomes the platform's prelude.
std::string WithPrelude(const char* source) {
    std::string_view text(source);
    constexpr std::string_view kVersion = "#version 330 core\n";
    // GLSL wants the version line before anything else, so the source's own line has to go before
    // the prelude is put in front.
    if (text.substr(0, kVersion.size()) == kVersion) text.remove_prefix(kVersion.size());
    return ShaderPrelude() + std::string(text);
}

GLuint Compile(std::string_view name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    const std::string full = WithPrelude(source);
    // Points into full, which has to live until glShaderSource has copied the text.
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("render: ") + std::string(name) +
                   (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool ShaderProgram::Build(std::string_view name, const char* vertexSource,
                          const char* fragmentSource) {
    // Drops an earlier program first, so building again leaks nothing.
    Destroy();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are merely marked here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error(std::string("render: ") + std::string(name) + " link: " + log);
        Destroy();
        return false;
    }
    return true;
}

void ShaderProgram::Use() const { gl::UseProgram(id_); }

void ShaderProgram::Destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

}  // namespace gc::render
