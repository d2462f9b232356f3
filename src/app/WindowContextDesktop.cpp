/*
 * Asks SDL for an OpenGL 3.3 core context and describes a resizable, high-DPI desktop window that
 * does its own frame timing, as paced is false.
 */
#include <SDL2/SDL.h>

#include "app/Window.h"
#include "platform/render/Renderer.h"

namespace gc {

bool WindowNeedsDisplay() { return true; }

WindowPlatform RequestWindowContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    return {"OpenGL 3.3", SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, false, render::Renderer::kAutoSamples};
}

}  // namespace gc
