/*
 * Brings up an EGL display, picks a config, creates an OpenGL 3.3 core context and makes it
 * current without a surface. CreateOffscreen runs these steps in the order EGL requires, and a
 * failing step goes through one lambda that stores the message and calls Destroy. MakeCurrent and
 * Destroy work from display_ and context_, so those are stored as soon as each exists.
 */
#include "platform/render/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

namespace gc::render {
namespace {

// eglGetError also resets the error, so it has to be read before another EGL call. The callers
// build this message as the argument of fail, which is before fail runs Destroy.
std::string EglError(const char* what) {
    char code[16];
    snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

EGLDisplay SurfacelessDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    // Without the extension the default display works when EGL_PLATFORM=surfaceless is set.
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

const char* ShaderPrelude() { return "#version 330 core\n"; }

bool GlContext::CreateOffscreen(int width, int height, std::string* error) {
    Destroy();
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        Destroy();
        return false;
    };
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return fail(EglError("eglGetPlatformDisplayEXT(surfaceless)"));
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail(EglError("eglInitialize"));
    display_ = display;

    // Surface type 0: no window or pbuffer is needed, and the default (window) finds no config.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    0,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is tested as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        return fail(EglError("eglChooseConfig"));
    // This decides which kind of context eglCreateContext makes on this thread. EGL's default is
    // OpenGL ES, so it must come first.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglError("eglBindAPI(OpenGL)"));
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail(EglError("eglCreateContext(3.3 core)"));
    // Stored before MakeCurrent, which refuses a null context_, and so that Destroy frees the
    // context if making it current fails.
    context_ = context;
    if (!MakeCurrent()) return fail(EglError("eglMakeCurrent"));
    width_ = width;
    height_ = height;
    return true;
}

bool GlContext::MakeCurrent() {
    if (!context_) return false;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void GlContext::Destroy() {
    if (context_) {
        // EGL only marks a context for deletion while it is current, so it is unbound first to be
        // freed at once.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    context_ = nullptr;
    display_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace gc::render
