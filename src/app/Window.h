#pragma once
// The game window (SDL2 with an OpenGL 3.3 core context) and its input: the left mouse button
// and the first touch finger are pointer 0 and also hold "Fire1".
#include <string>

#include "platform/input/Input.h"

struct SDL_Window;

namespace gc {

class Window : public InputFeed {
public:
    bool Open(int width, int height, std::string* err);
    void Close();
    ~Window() { Close(); }
    // Handles pending events; false once the window was closed.
    bool Pump();
    void Swap();
    void Sample(long long frame, RawInput& raw) override;
    int width() const { return w_; }
    int height() const { return h_; }
    bool resized() { bool r = resized_; resized_ = false; return r; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int w_ = 0, h_ = 0;
    bool resized_ = false;
    bool held_ = false;
    long long finger_ = -1;
    Vec2 pos_;  // bottom-left origin
};

}  // namespace gc
