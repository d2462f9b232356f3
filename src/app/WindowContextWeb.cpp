#include <SDL2/SDL.h>

#include "app/Window.h"

namespace gc {

bool WindowNeedsDisplay() { return false; }

// WebGL2. The canvas stays single-sampled (a blit into a multisampled default framebuffer is
// invalid in ES 3.0), and so does the renderer: WebGL masks the GL's name, so a software
// rasteriser (SwiftShader on many phones), which multisampling slows about threefold, cannot be
// told from a GPU.
WindowPlatform RequestWindowContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    return {"OpenGL ES 3.0 (WebGL2)", 0, true, 0};
}

}  // namespace gc
