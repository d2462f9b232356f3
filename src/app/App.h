#pragma once
// The application: command line, engine set-up, the window or headless run. A run is three steps
// so that a loop of the platform's own (a desktop loop, or the browser's animation frames) can
// drive it: Start once, Frame until it returns false, then Stop.
#include <memory>
#include <optional>

namespace gc {

class Engine;
class Window;

class App {
public:
    App();
    ~App();
    // nullopt once the run has started; otherwise the exit code of a refused start.
    std::optional<int> Start(int argc, char** argv);
    // Runs one frame; false once the run is over (frame count reached, window closed, quit).
    bool Frame();
    // Writes what the run leaves behind (dumps, screenshot, recording) and returns the exit code.
    int Stop();

    // For the platform's loop: the running engine, the window (tell it the page's size) and
    // the number of the last frame run.
    Engine& engine();
    Window& window();
    long long frame() const;
    // Milliseconds of the last frame's engine frame (the game's work and its drawing commands,
    // without the swap or a wait for the GL), and of the drawing commands within it.
    double frameMs() const;
    double drawMs() const;
    // Away as the platform sees it (a hidden page): no sound, and coming back to a running level
    // shows the pause screen. The window's own focus and minimising count as well.
    void SetAway(bool away);
    // The page is being left (browser): what is unsent goes with the browser's beacon.
    void PageLeaving();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Runs the app to its end with the platform's loop.
int RunApp(int argc, char** argv);

}  // namespace gc
