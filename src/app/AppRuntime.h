#pragma once
// Everything a running game needs around the engine: the stored settings and the event sink on
// disk, physics, tweens, UI, sound, the registry of components and scripts, the assets and, when
// pictures are wanted, the renderer. The app and the end-to-end tests both start the game
// through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "platform/core/Engine.h"

namespace gc {

class AudioMixer;

struct RuntimeConfig {
    std::string dataDir;  // empty: an in-memory store, no event file
    std::string assetDir = GATECRASH_ASSET_DIR;
    unsigned long long seed = 1;
    int width = 540;
    int height = 960;
    bool sound = false;
    std::string analyticsUrl;  // the collector for this run; empty: the stored app.analyticsUrl
    std::string analyticsDataDir;  // only this folder's events are sent (the main save's)
};

class AppRuntime {
public:
    explicit AppRuntime(Engine& engine);
    ~AppRuntime();
    // Prepare() then OpenStore().
    bool Start(const RuntimeConfig& cfg, std::string* err);
    // Everything but the store: what a start needs to check before anything is written.
    bool Prepare(const RuntimeConfig& cfg, std::string* err);
    // Opens the stored settings and the event sink on the data directory (cfg.dataDir).
    bool OpenStore();
    // Closes the stores (committing what is pending) and opens them on another data directory.
    void SwitchStore(const std::string& dataDir);
    // Runs fn with the stored settings of another data directory bound (read there, written
    // there), then binds the run's own again.
    void WithStoreAt(const std::string& dataDir, const std::function<void()>& fn);
    // Opens the sound device (when cfg.sound did not), e.g. once the window is known to open.
    void OpenSound();
    // Writes a stored setting as a previous run would have (type: int, float, string).
    void Store(const std::string& key, const std::string& type, const std::string& value);
    // Headless pictures go to an offscreen EGL context; windowed ones to the current window.
    // msaaSamples as Renderer::Init takes it (-1: chosen by the GL's name).
    bool StartDrawing(bool window, int width, int height, std::string* err, int msaaSamples = -1);
    void SetDrawing(bool on);
    // Draws the least any frame of the game needs (the clear and one full-screen gradient), for
    // the benchmark's floor; the engine's frame does not run.
    void DrawFloor();
    // Waits until the GL has finished the frame's pixels (for timing).
    void FinishDrawing();
    // The renderer's counts for the last frame, or -1 when this frame was not drawn.
    int DrawCallsLastFrame() const;
    // Milliseconds the last frame spent in the renderer's Draw (0 when it was not drawn).
    double DrawMsLastFrame() const;
    int StateChangesLastFrame() const;
    void Resize(int width, int height, int insetX = 0, int insetY = 0);
    bool SaveScreenshot(const std::string& path, std::string* err);
    // The picture of the last drawn frame, RGBA, top row first.
    bool ReadPicture(std::vector<uint8_t>& rgba, int& w, int& h);
    // Every sound of the run goes through it, with or without a device.
    AudioMixer& mixer();
    // The app's own mute and the pause of the sound output while the app is away.
    void SetOutputSilenced(bool on);
    void SetOutputPaused(bool on);
    bool outputSilenced() const;
    bool outputPaused() const;
    // frame >= 0 writes <path> with "-<frame>" before its extension.
    bool DumpState(const std::string& path, long long frame, std::string* err);
    // The centre of the UI element at an object path, in screen pixels (origin bottom-left).
    bool LocateUi(const std::string& path, Vec2& centre);
    // True when a line equal to `text` was logged since the previous call.
    bool LoggedSinceLastFrame(const std::string& text);
    // The built-in bot. With a dump folder, every moment it reaches (a level ready, started,
    // won, lost, stuck) is written there with the stored settings and the bot's counts:
    // <dir>/<number>-<moment>.json, numbered from 1 in the order reached. A decision (won, lost,
    // stuck) is a whole state dump; ready and started hold only the frame and the time.
    InputFeed* Autoplay(const AutoplayConfig& cfg = {}, const std::string& dumpDir = "");
    // The page is going away (browser): unsent events go with the browser's beacon.
    void PageLeaving();
    // Delivers what events it can before quitting (a few seconds at most), then stops.
    void Stop();

private:
    void StopUploader(bool deliver);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Every engine component class, for scene files.
void RegisterEngineComponents();

}  // namespace gc
