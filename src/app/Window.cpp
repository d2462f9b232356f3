#include "app/Window.h"

#include <SDL2/SDL.h>

namespace gc {

bool Window::Open(int width, int height, std::string* err) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (err) *err = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("Gatecrash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        if (err) *err = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (err) *err = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
    return true;
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

bool Window::Pump() {
    SDL_Event e;
    bool open = true;
    auto toBottomLeft = [&](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(w_) / ww : 1.0f;
        float sy = wh > 0 ? static_cast<float>(h_) / wh : 1.0f;
        return Vec2{x * sx, static_cast<float>(h_) - y * sy};
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(window_, &w_, &h_);
                    resized_ = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                           e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_ = false;  // never stuck down
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                if (e.button.button == SDL_BUTTON_LEFT) {
                    held_ = true;
                    pos_ = toBottomLeft(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT) held_ = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pos_ = toBottomLeft(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (finger_ < 0) {
                    finger_ = e.tfinger.fingerId;
                    held_ = true;
                    pos_ = {e.tfinger.x * w_, (1.0f - e.tfinger.y) * h_};
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == finger_) pos_ = {e.tfinger.x * w_, (1.0f - e.tfinger.y) * h_};
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == finger_) {
                    finger_ = -1;
                    held_ = false;
                }
                break;
            default: break;
        }
    }
    return open;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::Sample(long long, RawInput& raw) {
    raw.pointerHeld = held_;
    raw.pointerPosition = pos_;
    raw.fire1 = held_;
    raw.screenWidth = w_;
    raw.screenHeight = h_;
}

}  // namespace gc
