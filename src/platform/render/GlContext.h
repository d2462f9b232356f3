#pragma once
// A headless OpenGL 3.3 core context: EGL on Mesa's surfaceless platform, so it needs no display,
// window or GPU (GlContextEgl.cpp). The browser has no headless context (GlContextWeb.cpp): it
// always draws into its page's canvas. The context has no default framebuffer; the Renderer draws into its own
// framebuffer objects (created in Renderer::Init), which is where offscreen frames live.
#include <string>

namespace gc::render {

// The first lines of every shader on this platform: "#version 330 core" on the desktop, GLSL ES
// 3.00 with its precision defaults in the browser (WebGL2).
const char* ShaderPrelude();

class GlContext {
  public:
    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext() { Destroy(); }

    // Creates the context and makes it current on this thread. width/height are the intended
    // frame size, kept for the caller's convenience.
    bool CreateOffscreen(int width, int height, std::string* error);
    bool MakeCurrent();
    // Releases the context. The EGL display is left initialised on purpose: eglTerminate unloads
    // the driver, which leak checkers then report as leaks from an unknown module.
    void Destroy();

    bool Valid() const { return context_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace gc::render
