#pragma once
// The game window (SDL2 with an OpenGL 3.3 core context; in the browser the page's canvas with
// WebGL2) and its input: the left mouse button and the first touch finger are pointer 0 and also
// hold "Fire1"; Space holds "Fire1" too. Pointer positions are mapped into the letterboxed 9:16
// picture (Letterbox.h).
#include <cstdint>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/Letterbox.h"

struct SDL_Window;

namespace gc {

// Where the window stands on the desktop, in screen coordinates.
struct WindowPlace {
    int x = 0, y = 0, width = 540, height = 960;
};

// The platform's side of the window (WindowContextDesktop.cpp, WindowContextWeb.cpp).
struct WindowPlatform {
    const char* contextName;   // for error messages
    std::uint32_t extraFlags;  // SDL window flags: the browser's page sizes its own canvas
    bool paced;                // the platform calls each frame in time (the page's animation frames)
    int msaaSamples;           // the renderer's multisampling; Renderer::kAutoSamples: by the GL's name
};
// Whether a display must be reachable first (the desktop's X11 or Wayland).
bool WindowNeedsDisplay();
// Sets SDL's GL context attributes; after video starts, before the window opens.
WindowPlatform RequestWindowContext();

class Window : public InputFeed {
public:
    // Opens the window hidden. Fails with noDisplay() set when there is no display to show a
    // window on, also when SDL picked its offscreen or dummy driver without being asked to
    // (SDL_VIDEODRIVER unset).
    bool Open(int width, int height, std::string* err);
    // Shows it, where it stood last time when `place` is given and still on a display.
    void Show(const WindowPlace* place);
    void Close();
    ~Window() { Close(); }
    bool noDisplay() const { return noDisplay_; }
    // Handles pending events, waiting up to waitMs for one; false once the window was closed.
    bool Pump(int waitMs = 0);
    void Swap();
    // A new pixel size from outside (the page); the next Pump reports it as a resize.
    void Resize(int width, int height);
    // Keeps the picture this many pixels from the sides / the top and bottom (the page's
    // safe-area insets); reported as a resize.
    void SetInsets(int x, int y);
    int insetX() const { return insetX_; }
    int insetY() const { return insetY_; }
    void Sample(long long frame, RawInput& raw) override;
    int width() const { return w_; }
    int height() const { return h_; }
    bool resized() { bool r = resized_; resized_ = false; return r; }
    const Letterbox& letterbox() const { return box_; }
    // Keys pressed since the last call.
    struct Keys {
        bool pause = false;  // Escape or P
        bool mute = false;   // M
    };
    Keys TakeKeys() { Keys k = keys_; keys_ = {}; return k; }
    // Focus lost or minimised: the player is away.
    bool away() const { return !focused_ || minimised_; }
    // The last size and position the window had outside fullscreen.
    WindowPlace place() const { return place_; }
    // The display's refresh rate (60 when unknown) and whether swaps wait for it.
    int refreshRate() const { return refresh_; }
    bool vsync() const { return vsync_; }
    // Frames come when the platform calls: no waiting for events or for the next frame time.
    bool paced() const { return paced_; }
    // What the renderer drawing into this window multisamples (WindowPlatform::msaaSamples).
    int msaaSamples() const { return msaaSamples_; }
    void SetIcon(const uint8_t* rgba, int w, int h);

private:
    void Measure();
    void RememberPlace();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int w_ = 0, h_ = 0;
    int insetX_ = 0, insetY_ = 0;
    Letterbox box_;
    WindowPlace place_;
    bool resized_ = false;
    bool held_ = false;
    bool space_ = false;
    bool keyDown_ = false;  // any key went down since the last sample
    Keys keys_;
    bool focused_ = true;
    bool minimised_ = false;
    bool fullscreen_ = false;
    bool noDisplay_ = false;
    bool vsync_ = false;
    bool paced_ = false;
    int msaaSamples_ = -1;
    int refresh_ = 60;
    bool pressed_ = false;  // went down since the last Sample, even if it is already up again
    long long finger_ = -1;
    Vec2 pos_;  // window pixels, bottom-left origin
};

}  // namespace gc
