#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/AppRuntime.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {

namespace {

bool IsNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int RunApp(int argc, char** argv) {
    AppOptions opt;
    if (auto code = ParseOptions(argc, argv, opt)) return *code;

    ReplayFeed replay;
    std::string err;
    if (!opt.replay.empty()) {
        if (!replay.Load(opt.replay, &err)) {
            std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
            return 2;
        }
        opt.seed = replay.seed();
        opt.width = replay.width();
        opt.height = replay.height();
    }
    InputScript script;
    if (!opt.input.empty() && !script.Load(opt.input, &err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        return 2;
    }

    Engine engine;
    AppRuntime runtime(engine);
    RuntimeConfig cfg;
    cfg.dataDir = ResolveDataDir(opt);
    cfg.seed = opt.seed;
    cfg.width = opt.width;
    cfg.height = opt.height;
    cfg.sound = !opt.headless && !opt.mute;
    if (!runtime.Start(cfg, &err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        return 2;
    }

    // The scene: a build index or a file; by default the start-up scene (build index 0), which
    // plays the intro and then loads the game scene.
    int sceneIndex = 0;
    std::string sceneFile;
    if (!opt.scene.empty()) {
        if (IsNumber(opt.scene)) sceneIndex = std::atoi(opt.scene.c_str());
        else sceneFile = opt.scene;
    }

    Window window;
    bool windowed = !opt.headless;
    if (windowed && !window.Open(opt.width, opt.height, &err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        return 1;
    }
    bool wantPictures = windowed || !opt.screenshot.empty();
    if (wantPictures && !runtime.StartDrawing(windowed, windowed ? window.width() : opt.width,
                                              windowed ? window.height() : opt.height, &err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        return 1;
    }

    bool loaded = sceneFile.empty() ? engine.LoadSceneNow(sceneIndex, &err)
                                    : engine.LoadSceneFileNow(sceneFile, &err);
    if (!loaded) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        return 2;
    }
    if (!opt.input.empty()) {
        auto locate = [&](const std::string& path, Vec2& c) { return runtime.LocateUi(path, c); };
        if (!script.Validate(locate, &err)) {
            std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
            return 2;
        }
        script.SetLocator(locate);
    }

    // Stored only once the run is known to start: a refused start changes nothing stored.
    for (const StoredValue& v : opt.set) runtime.Store(v.key, v.type, v.value);

    InputFeed* feed = nullptr;
    if (!opt.replay.empty()) feed = &replay;
    else if (!opt.input.empty()) feed = &script;
    else if (opt.autoplay) feed = runtime.Autoplay();
    else if (windowed) feed = &window;
    ReplayRecorder recorder;
    std::unique_ptr<RecordingFeed> recording;
    if (!opt.record.empty()) {
        if (!recorder.Open(opt.record, opt.seed, opt.width, opt.height, &err)) {
            std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
            return 2;
        }
        recording = std::make_unique<RecordingFeed>(feed, &recorder);
        feed = recording.get();
    }
    engine.SetInputFeed(feed);
    engine.input().screenWidth = windowed ? window.width() : opt.width;
    engine.input().screenHeight = windowed ? window.height() : opt.height;

    long long frames = opt.frames;
    if (frames < 0 && !windowed) frames = opt.replay.empty() ? 600 : static_cast<long long>(replay.frameCount());
    long long shotFrame = opt.screenshotFrame >= 0 ? opt.screenshotFrame : frames;
    // Without --dump-frame the dump is of the last frame run, however the run ends.
    std::vector<long long> dumpFrames = opt.dumpFrames;
    bool dumpAtEnd = !opt.dumpState.empty() && dumpFrames.empty();
    bool screenshotTaken = false;
    int exitCode = 0;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double slowest = 0, total = 0;
    for (long long f = 1; frames < 0 || f <= frames; ++f) {
        float dt = 1.0f / 60.0f;
        if (windowed) {
            if (!window.Pump()) break;
            if (window.resized()) runtime.Resize(window.width(), window.height());
            auto now = Clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        bool drawThisFrame = windowed || (f == shotFrame && !opt.screenshot.empty());
        runtime.SetDrawing(drawThisFrame);
        auto t0 = Clock::now();
        engine.Frame(dt);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        slowest = std::max(slowest, ms);
        if (windowed) window.Swap();
        if (f == shotFrame && !opt.screenshot.empty()) {
            if (!runtime.SaveScreenshot(opt.screenshot, &err)) {
                std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
                exitCode = 1;
            }
            screenshotTaken = true;
        }
        for (long long d : dumpFrames)
            if (d == f && !runtime.DumpState(opt.dumpState, dumpFrames.size() > 1 ? f : -1, &err)) {
                std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
                exitCode = 1;
            }
        if (!opt.quitOnLog.empty() && runtime.LoggedSinceLastFrame(opt.quitOnLog)) break;
        if (engine.quitRequested()) break;
    }
    if (dumpAtEnd && !runtime.DumpState(opt.dumpState, -1, &err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        exitCode = 1;
    }
    if (!opt.screenshot.empty() && !screenshotTaken && runtime.SaveScreenshot(opt.screenshot, &err) == false) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        exitCode = 1;
    }
    engine.AppQuit();
    runtime.Stop();
    if (!opt.record.empty() && !recorder.Close(&err)) {
        std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
        exitCode = 1;
    }
    if (opt.bench) {
        long long n = std::max<long long>(1, engine.time().frameCount);
        std::printf("bench frames=%lld mean_ms=%.4f worst_ms=%.4f\n", n, total / n, slowest);
    }
    return exitCode;
}

}  // namespace gc
