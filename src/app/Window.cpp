/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the pointer, key and size
 * state the rest of the app reads. Open creates the window hidden and Show reveals it; from then
 * on Pump drains the event queue into member flags, and Sample turns those flags into one frame's
 * raw input. Two kinds of state are kept: levels such as held_ and space_, which last until a
 * release, and latches such as pressed_, keyDown_ and resized_, which last until they are read.
 * Measure keeps the drawable size and the letterbox in step, and pointer positions depend on both.
 */
#include "app/Window.h"

#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>

namespace gc {

namespace {

// SDL falls back to drivers that show nothing when no display can be reached; only a run that
// asked for one of them (SDL_VIDEODRIVER) may use it.
bool ShowsNothing(const char* driver) {
    if (!driver) return true;
    // Any non-empty value counts as asking, whichever driver SDL then picked.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

// The steps depend on their order: video starts before the context attributes are set, those
// before the window is created, and the swap interval needs a current context. noDisplay_ is set
// only by the first three refusals; a window or context that fails leaves it false, so a caller
// can tell the cases apart.
bool Window::Open(int width, int height, std::string* err) {
    // Nothing to connect to: say so before SDL's own attempts print their complaints.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if (WindowNeedsDisplay() && !(asked && *asked) && !(x11 && *x11) && !(wayland && *wayland)) {
        noDisplay_ = true;
        if (err) *err = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay_ = true;
        if (err) *err = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        noDisplay_ = true;
        // The message is built before the subsystem quits, because the driver's name is gone
        // afterwards.
        if (err) *err = std::string("no display to open a window on (SDL fell back to its \"") +
                        (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "\" driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const WindowPlatform platform = RequestWindowContext();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("Gatecrash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | platform.extraFlags);
    if (!window_) {
        if (err) *err = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // SDL_GetError is read before the window is destroyed, since later SDL calls may replace
        // the text. Clearing window_ then keeps Close from destroying it a second time.
        if (err) *err = std::string("cannot create an ") + platform.contextName + " context: " + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    paced_ = platform.paced;
    msaaSamples_ = platform.msaaSamples;
    // Both the request and the value read back must agree; a driver may accept the call and still
    // not report an interval of 1.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    SDL_DisplayMode mode;
    // SDL gives 0 for an unknown rate, and refresh_ then keeps its default of 60.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        refresh_ = mode.refresh_rate;
    Measure();
    return true;
}

void Window::Show(const WindowPlace* place) {
    if (!window_) return;
    if (place && place->width > 0 && place->height > 0) {
        // Only where a display still is: a monitor unplugged since must not hide the window.
        SDL_Rect wanted{place->x, place->y, place->width, place->height};
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect bounds, overlap;
            // At least 64x64 units must be visible on one display. On a single 1920x1080 display
            // at 0,0, a 540 wide window remembered at x = 1880 overlaps by only 40, so it stays
            // where Open put it.
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&wanted, &bounds, &overlap) &&
                overlap.w >= 64 && overlap.h >= 64) {
                SDL_SetWindowSize(window_, place->width, place->height);
                SDL_SetWindowPosition(window_, place->x, place->y);
                break;
            }
        }
    }
    SDL_ShowWindow(window_);
    minimised_ = false;
    Measure();
    RememberPlace();
}

void Window::Close() {
    // The context goes before the window it was made for. The pointers are cleared because the
    // destructor calls Close again.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void Window::Measure() {
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
    box_ = FitPortrait(w_, h_, insetX_, insetY_);
}

void Window::RememberPlace() {
    if (fullscreen_ || minimised_ || !window_) return;
    // Catches a window maximised by the desktop, which fullscreen_ knows nothing about; place_
    // keeps the last ordinary size.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    SDL_GetWindowSize(window_, &place_.width, &place_.height);
}

void Window::SetIcon(const uint8_t* rgba, int w, int h) {
    if (!window_) return;
    // The surface borrows the caller's pixels, so rgba must stay valid until it is freed here; SDL
    // keeps its own copy for the icon.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

bool Window::Pump(int waitMs) {
    SDL_Event e;
    bool open = true;
    // Mouse events use window units from the top left, while w_ and h_ are drawable pixels. With a
    // 540x960 window and a 1080x1920 drawable, a click at 100,200 becomes 200,1520.
    auto toBottomLeft = [&](float x, float y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(w_) / ww : 1.0f;
        float sy = wh > 0 ? static_cast<float>(h_) / wh : 1.0f;
        return Vec2{x * sx, static_cast<float>(h_) - y * sy};
    };
    // Only the first pass may block. Once one event has arrived the loop just polls, so a busy
    // queue never adds further waits.
    bool waited = waitMs <= 0 || paced_;
    while (waited ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, waitMs)) {
        waited = true;
        switch (e.type) {
            // The loop still drains the queue. `open` is local, so only the call that met the
            // event returns false.
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Measure();
                        resized_ = true;
                        RememberPlace();
                        break;
                    case SDL_WINDOWEVENT_MOVED: RememberPlace(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        held_ = space_ = false;  // never stuck down
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        held_ = space_ = false;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Auto-repeat would otherwise toggle pause or fullscreen over and over while a key
                // is held.
                if (e.key.repeat) break;
                focused_ = true;  // keys come to the focused window, even where no focus event says so
                keyDown_ = true;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_p: keys_.pause = true; break;
                    case SDLK_m: keys_.mute = true; break;
                    case SDLK_SPACE: space_ = true; break;
                    case SDLK_F11:
                        fullscreen_ = !fullscreen_;
                        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        break;
                    default: break;
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE) space_ = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                focused_ = true;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    held_ = pressed_ = true;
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
                // One finger at a time is followed; others are ignored until it lifts.
                if (finger_ < 0) {
                    finger_ = e.tfinger.fingerId;
                    held_ = pressed_ = true;
                    // Touch coordinates run from 0 to 1 from the top left: 0.5,0.25 on a 540x960
                    // drawable gives 270,720.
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

void Window::Resize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void Window::SetInsets(int x, int y) {
    // Unchanged insets raise no resize. Insets set before Open are kept, and its Measure applies
    // them.
    if (x == insetX_ && y == insetY_) return;
    insetX_ = x;
    insetY_ = y;
    if (!window_) return;
    Measure();
    resized_ = true;
}

// Reading clears pressed_ and keyDown_, so call this once per frame, after Pump; a second call
// would miss a short tap.
void Window::Sample(long long, RawInput& raw) {
    // A tap whose down and up both came within one frame still counts as held for that frame,
    // and as released in the next.
    const bool held = held_ || pressed_;
    pressed_ = false;
    raw.pointerHeld = held;
    // pos_ stays unclamped and is fitted here, against the letterbox as it is now.
    raw.pointerPosition = box_.ClampToPicture(pos_);
    raw.fire1 = held || space_;
    raw.keyDown = keyDown_;
    keyDown_ = false;
    // The game is told the picture's size, not the window's.
    raw.screenWidth = box_.width;
    raw.screenHeight = box_.height;
}

}  // namespace gc
