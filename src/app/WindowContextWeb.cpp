#include <SDL2/SDL.h>

#include "app/Window.h"

namespace gc {

bool WindowNeedsDisplay() { return false; }

// WebGL2. The canvas stays single-sampled: the renderer multisamples in its own framebuffers,
// and a blit into a multisampled default framebuffer is invalid in ES 3.0.
WindowPlatform RequestWindowContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    return {"OpenGL ES 3.0 (WebGL2)", 0, true};
}

}  // namespace gc
