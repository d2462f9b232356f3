/*
 * Turns down each offscreen request, so context_ stays null and Valid() false; the shader prelude
 * sets the precisions that GLSL ES fragment shaders lack by default.
 */
#include "platform/render/GlContext.h"

namespace gc::render {

const char* ShaderPrelude() {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
}

bool GlContext::CreateOffscreen(int, int, std::string* error) {
    if (error) *error = "no offscreen GL context in the browser build (pictures need the page's canvas)";
    return false;
}

bool GlContext::MakeCurrent() { return false; }

void GlContext::Destroy() {
    context_ = nullptr;
    display_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace gc::render
