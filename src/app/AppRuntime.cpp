/*
 * Builds the services a game run needs around an engine, binds them to it and takes them down
 * again. Prepare comes first and sets up everything that touches no save; OpenStore then binds the
 * settings and the event sink to a data directory, and SwitchStore repeats that step for another
 * one. Frames themselves are run by the engine, which calls back into small subsystems here that
 * draw, commit settings and write the bot's dumps. All state sits in one Impl whose members the
 * engine refers to by raw pointer, so Stop unregisters them before Impl is freed.
 */
#include "app/AppRuntime.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <variant>

#include "app/Autoplay.h"
#include "app/FrameStats.h"
#include "app/MemoryUse.h"
#include "game/Scripts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/data/StateDump.h"
#include "platform/data/StateQuery.h"
#include "platform/input/Letterbox.h"
#include "platform/net/EventUploader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/ParticleBurstSystem.h"
#include "platform/store/Progression.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteProgressionSink.h"
#include "platform/store/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace gc {

namespace {
// Spent when Stop() ends the uploader; SwitchStore() does not wait.
constexpr double kQuitDeliverySeconds = 2;

// Commits the frame's stored settings once everything of the frame has run.
struct StoreCommit : Subsystem {
    // Borrowed, and dereferenced unchecked at frame end, so Prepare sets it before it registers
    // this subsystem.
    SettingsStore* store = nullptr;
    void OnFrameEnd(Engine&) override { store->CommitFrame(); }
};

// Draws the scene when asked to (every frame in a window, the screenshot frame headless).
struct DrawStep : Subsystem {
    // Null until StartDrawing succeeds; until then a frame draws nothing even with enabled set.
    render::Renderer* renderer = nullptr;
    SceneRenderer* scene = nullptr;
    bool enabled = false;
    double drawMs = 0;  // the last frame's Renderer::Draw: our passes and the GL's calls
    void OnDraw(Engine& e) override {
        // Cleared before the early return, so a frame that is not drawn reports 0 and not the time
        // of an earlier one.
        drawMs = 0;
        if (!enabled || !renderer) return;
        // Gathering the scene stays outside the timed span: drawMs covers Draw alone.
        scene->Build(e, renderer->Width(), renderer->Height());
        const auto t0 = std::chrono::steady_clock::now();
        renderer->Draw(scene->frame());
        drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};
// Writes a dump at each moment the bot reaches, at the end of the frame it reached it in.
struct BotMoments : Subsystem {
    gc::Autoplay* bot = nullptr;
    SettingsStore* store = nullptr;
    std::string dir;
    int count = 0;
    void OnFrameEnd(Engine& e) override {
        if (!bot) return;
        // Fetched before the folder is checked, so a run without a dump folder takes its moments
        // too and drops them.
        std::string moment = bot->TakeMoment();
        if (moment.empty() || dir.empty()) return;
        // The whole state at a decision; the other moments only need the clock and the store.
        const bool decision = moment != "ready" && moment != "start";
        // For example "win", "fail" and "stuck" start from the full engine state, while "ready"
        // starts from an empty object that gets just the two clock fields below.
        nlohmann::json dump = decision ? gc::DumpState(e) : nlohmann::json::object();
        if (!decision) {
            dump["frame"] = e.time().frameCount;
            dump["time"] = e.time().time;
        }
        nlohmann::json stored = nlohmann::json::object();
        store->ForEach([&](const std::string& key, const auto& value) {
            // Each setting is a variant; visiting it keeps its own JSON type, so an int is written
            // as a number and a string as a string.
            std::visit([&](const auto& v) { stored[key] = v; }, value);
        });
        dump["stored"] = std::move(stored);
        // This assignment replaces the whole "autoplay" object, so the moment and the memory
        // figures have to be added after it.
        dump["autoplay"] = bot->Report();
        dump["autoplay"]["moment"] = moment;
        // Taken here, at the moment itself: the game may have quit before a watcher reads the file.
        if (const auto mem = FrameStats::ProcessMemory(); mem.peakKb >= 0) {
            // Both figures are left out when the peak is negative, so a reader has to treat them
            // as optional; heapKb is written either way.
            dump["autoplay"]["rssKb"] = mem.rssKb;
            dump["autoplay"]["peakRssKb"] = mem.peakKb;
        }
        // Megabytes to whole kilobytes: 1.5 becomes 1536.
        dump["autoplay"]["heapKb"] = std::lround(HeapInUseMb() * 1024);
        char name[32];
        // Counted up before use: a third moment "win" becomes 000003-win.json, and the zero
        // padding makes name order the order reached. A failed write still uses up its number, so
        // gaps can occur.
        std::snprintf(name, sizeof name, "%06d-", ++count);
        const std::string out = dir + "/" + name + moment + ".json";
        {
            // The inner block ends the stream's life, which flushes and closes the file before it
            // is renamed.
            std::ofstream f(out + ".tmp");
            f << dump.dump() << "\n";
            if (!f) {
                Log::Warn("autoplay: cannot write " + out);
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(out + ".tmp", out, ec);  // whole files only, for a reader watching
        if (ec) Log::Warn("autoplay: cannot write " + out + " (" + ec.message() + ")");
    }
};

}  // namespace

// Members are destroyed in reverse order, and the declarations rely on it: the uploader goes
// before the sink it was built on, and the renderer before the GL context. The engine is a
// reference and must outlive the runtime.
struct AppRuntime::Impl {
    Engine& engine;
    RuntimeConfig cfg;
    SettingsStore store;
    std::unique_ptr<SqliteProgressionSink> sink;
    std::unique_ptr<EventUploader> uploader;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<TweenSystem> tweens;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<ParticleBurstSystem> particles;
    std::unique_ptr<AudioSystem> audio;
    // This and the next two are held by value and registered by address, which stays fixed because
    // Impl lives on the heap.
    StoreCommit commit;
    DrawStep draw;
    BotMoments moments;
    render::GlContext gl;
    std::unique_ptr<render::Renderer> renderer;
    SceneRenderer sceneRenderer;
    std::unique_ptr<gc::Autoplay> bot;
    unsigned long long logSeen = 0;  // Log::Count() at the last look
    // Set at the end of a successful Prepare and cleared first thing in Stop, so OpenStore refuses
    // outside that span and a second Stop returns at once.
    bool started = false;
    explicit Impl(Engine& e) : engine(e) {}
};

AppRuntime::AppRuntime(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Harmless after an explicit Stop(), which leaves nothing for this one to do.
AppRuntime::~AppRuntime() { Stop(); }

bool AppRuntime::Start(const RuntimeConfig& cfg, std::string* err) { return Prepare(cfg, err) && OpenStore(); }

// False means just that the runtime is not started. A data directory that cannot be opened still
// gives true, as does an empty one, which leaves the run without sink and uploader.
bool AppRuntime::OpenStore() {
    Impl& m = *impl_;
    if (!m.started) return false;
    if (!m.cfg.dataDir.empty()) {
        m.store.Open(m.cfg.dataDir);  // on failure it logs once and plays on in memory
        m.sink = std::make_unique<SqliteProgressionSink>(m.cfg.dataDir);
        m.engine.SetService<ProgressionSink>(m.sink.get());
        // Events leave only from a file (the rows are the record of what is to be delivered),
        // and only from the main save's: the daily store's levels are no part of the funnel.
        if (m.sink->OutboxReady() && m.cfg.dataDir == m.cfg.analyticsDataDir) {
            m.uploader = std::make_unique<EventUploader>(*m.sink, net::MakeHttpPost());
            m.uploader->SetCollector(m.cfg.analyticsUrl);
            m.engine.AddSubsystem(m.uploader.get());
            m.engine.SetService<EventUploader>(m.uploader.get());
        }
    }
    return true;
}

// The order matters: the uploader ends before the sink it reads from, and the sink is unbound
// before it is freed, so no lookup finds a dead object. The new directory must be in cfg before
// OpenStore reads it. analyticsDataDir stays as it was, so switching from "main" to "daily" leaves
// no uploader, and switching back to "main" can create a new one.
void AppRuntime::SwitchStore(const std::string& dataDir) {
    Impl& m = *impl_;
    StopUploader(false);  // switching is not quitting: what is under way goes again later
    m.store.Close();
    m.engine.SetService<ProgressionSink>(nullptr);
    m.sink.reset();
    m.cfg.dataDir = dataDir;
    OpenStore();
}

void AppRuntime::WithStoreAt(const std::string& dataDir, const std::function<void()>& fn) {
    // Lives on this stack frame, so fn must not keep a pointer to it.
    SettingsStore other;
    other.Open(dataDir);
    impl_->engine.SetService<SettingsStore>(&other);
    fn();
    // The frame-end commit knows just the run's own store, so this one is committed by hand, and
    // unbound before it goes out of scope.
    other.CommitFrame();
    impl_->engine.SetService<SettingsStore>(&impl_->store);
}

// Does nothing without an uploader, so callers need not know whether one was made. It is
// unregistered and unbound before it is freed, since the engine holds it by raw pointer.
void AppRuntime::StopUploader(bool deliver) {
    Impl& m = *impl_;
    if (!m.uploader) return;
    // Quitting is not a frame: a short wait lets the last events of the run go now rather than
    // with the next start.
    if (deliver) m.uploader->Drain(kQuitDeliverySeconds);
    m.engine.RemoveSubsystem(m.uploader.get());
    m.engine.SetService<EventUploader>(nullptr);
    m.uploader.reset();
}

void AppRuntime::PageLeaving() {
    if (impl_->uploader) impl_->uploader->PageLeaving();
}

bool AppRuntime::Prepare(const RuntimeConfig& cfg, std::string* err) {
    Impl& m = *impl_;
    m.cfg = cfg;
    m.engine.random().Seed(cfg.seed);
    m.engine.SetService<SettingsStore>(&m.store);
    m.commit.store = &m.store;

    m.physics = std::make_unique<PhysicsWorld>(m.engine);
    m.tweens = std::make_unique<TweenSystem>(m.engine);
    m.ui = std::make_unique<UiSystem>(m.engine);
    m.particles = std::make_unique<ParticleBurstSystem>(m.engine);
    m.audio = std::make_unique<AudioSystem>(m.engine, cfg.assetDir + "/sounds");
    if (cfg.sound) m.audio->OpenDevice();
    m.engine.AddSubsystem(&m.draw);
    m.engine.AddSubsystem(&m.commit);
    // Input is measured in the fitted portrait box, not the whole window. StartDrawing and Resize
    // size the picture with the same function, so pointer positions and pixels share one scale.
    const Letterbox box = FitPortrait(cfg.width, cfg.height);
    m.engine.input().screenWidth = box.width;
    m.engine.input().screenHeight = box.height;

    RegisterEngineComponents();
    game::RegisterScripts();
    m.sceneRenderer.Install(m.engine, cfg.assetDir);
    // A failure leaves started false, so OpenStore then refuses and no save is opened.
    if (!InstallAssets(m.engine, cfg.assetDir, err)) return false;
    m.started = true;
    return true;
}

// A type other than "int" or "float" is stored as text.
void AppRuntime::Store(const std::string& key, const std::string& type, const std::string& value) {
    // The command line has checked the value: an int fits 32 bits, a float is one strtof reads.
    if (type == "int") StoredSettings::SetInt(key, static_cast<int>(std::strtoll(value.c_str(), nullptr, 10)));
    else if (type == "float") StoredSettings::SetFloat(key, std::strtof(value.c_str(), nullptr));
    else StoredSettings::SetString(key, value);
    // Committed at once rather than left for the end of a frame.
    impl_->store.CommitFrame();
}

// The GL context has to exist before the renderer: offscreen it is created here, for a window the
// caller must have made it current. Success does not turn drawing on; SetDrawing does that.
bool AppRuntime::StartDrawing(bool window, int width, int height, std::string* err, int msaaSamples) {
    Impl& m = *impl_;
    if (!window && !m.gl.CreateOffscreen(width, height, err)) return false;
    m.renderer = std::make_unique<render::Renderer>();
    const Letterbox box = FitPortrait(width, height);
    if (!m.renderer->Init(box.width, box.height, window ? render::RenderOutput::Window : render::RenderOutput::Offscreen,
                          msaaSamples)) {
        if (err) *err = "the renderer could not start (see the log)";
        // A null renderer is how the other methods know there is nothing to draw with, so a
        // half-started one must not stay.
        m.renderer.reset();
        return false;
    }
    // The renderer draws at the box's size but is also told the full output size, which can be
    // larger than the box.
    m.renderer->SetOutputSize(width, height);
    m.draw.renderer = m.renderer.get();
    m.draw.scene = &m.sceneRenderer;
    return true;
}

void AppRuntime::SetDrawing(bool on) { impl_->draw.enabled = on; }

void AppRuntime::DrawFloor() {
    Impl& m = *impl_;
    if (!m.renderer || !m.draw.enabled) return;
    // The renderer's own path with nothing in the scene: its clear, then the sky's one span.
    render::RenderFrame f;
    f.width = m.renderer->Width();
    f.height = m.renderer->Height();
    f.clearTop = Color{0.35f, 0.6f, 0.9f, 1};
    f.clearBottom = Color{0.9f, 0.8f, 0.6f, 1};
    // Bypasses DrawStep, so DrawMsLastFrame does not cover this draw.
    m.renderer->Draw(f);
}

void AppRuntime::FinishDrawing() {
    if (impl_->renderer && impl_->draw.enabled) impl_->renderer->Finish();
}

double AppRuntime::DrawMsLastFrame() const { return impl_->draw.drawMs; }

int AppRuntime::DrawCallsLastFrame() const {
    const Impl& m = *impl_;
    return m.renderer && m.draw.enabled ? m.renderer->Stats().drawCalls : -1;
}

int AppRuntime::StateChangesLastFrame() const {
    const Impl& m = *impl_;
    return m.renderer && m.draw.enabled ? m.renderer->Stats().stateChanges : -1;
}

// Also works before drawing has started: the input size is then updated alone.
void AppRuntime::Resize(int width, int height, int insetX, int insetY) {
    const Letterbox box = FitPortrait(width, height, insetX, insetY);
    if (impl_->renderer) {
        impl_->renderer->Resize(box.width, box.height);
        impl_->renderer->SetOutputSize(width, height);
    }
    impl_->engine.input().screenWidth = box.width;
    impl_->engine.input().screenHeight = box.height;
}

bool AppRuntime::SaveScreenshot(const std::string& path, std::string* err) {
    Impl& m = *impl_;
    if (!m.renderer) {
        if (err) *err = "no picture to save: drawing was not started";
        return false;
    }
    // Not drawn yet, or drawn straight into a window that has been swapped since: draw the
    // current state now.
    if (!m.draw.enabled || !m.renderer->KeepsFrameAfterSwap()) {
        m.sceneRenderer.Build(m.engine, m.renderer->Width(), m.renderer->Height());
        m.renderer->Draw(m.sceneRenderer.frame());
    }
    if (!m.renderer->SavePng(path)) {
        if (err) *err = "cannot write screenshot " + path;
        return false;
    }
    return true;
}

bool AppRuntime::ReadPicture(std::vector<uint8_t>& rgba, int& w, int& h) {
    return impl_->renderer && impl_->renderer->ReadPixels(rgba, w, h);
}

// This and the sound calls below dereference the audio system unchecked, so they need Prepare to
// have run. Stop does not free it.
void AppRuntime::OpenSound() { impl_->audio->OpenDevice(); }

AudioMixer& AppRuntime::mixer() { return impl_->audio->mixer(); }

void AppRuntime::SetOutputSilenced(bool on) { impl_->audio->SetOutputSilenced(on); }

void AppRuntime::SetOutputPaused(bool on) { impl_->audio->SetOutputPaused(on); }

bool AppRuntime::outputSilenced() const { return impl_->audio->outputSilenced(); }

bool AppRuntime::outputPaused() const { return impl_->audio->outputPaused(); }

// With frame 120, "out/state.json" becomes "out/state-120.json"; a negative frame keeps the path.
// The dump goes to a .tmp file that is closed and then renamed, so a reader never meets a
// half-written file under the final name.
bool AppRuntime::DumpState(const std::string& path, long long frame, std::string* err) {
    std::string out = path;
    if (frame >= 0) {
        std::filesystem::path p(path);
        out = (p.parent_path() / (p.stem().string() + "-" + std::to_string(frame) + p.extension().string())).string();
    }
    std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp);
        // The gc:: is needed: inside this class the bare name means the method itself.
        f << gc::DumpState(impl_->engine).dump(2) << "\n";
        if (!f) {
            if (err) *err = "cannot write state dump " + out;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        if (err) *err = "cannot write state dump " + out + ": " + ec.message();
        return false;
    }
    return true;
}

bool AppRuntime::LocateUi(const std::string& path, Vec2& centre) {
    return gc::LocateUi(impl_->engine.world().Roots(), path, centre);
}

// Each call moves the mark to the newest line whether or not it matched, so a second call in the
// same frame, even for another text, sees just what was logged in between.
bool AppRuntime::LoggedSinceLastFrame(const std::string& text) {
    // logSeen counts lines ever written; the kept ones are the last of them.
    const auto& lines = Log::Lines();
    // Number of the oldest kept line. With 1000 written and 200 kept it is 800; if logSeen is 790,
    // the scan starts at 800, index 0, and the ten dropped lines cannot match. Starting at the
    // larger of the two also keeps the unsigned i - first from wrapping.
    const unsigned long long first = Log::Count() - lines.size();
    bool found = false;
    for (unsigned long long i = std::max<unsigned long long>(impl_->logSeen, first); i < Log::Count(); ++i)
        if (lines[static_cast<size_t>(i - first)] == text) found = true;
    impl_->logSeen = Log::Count();
    return found;
}

// The bot is made on the first call; later calls return the same one and ignore their arguments.
// The runtime keeps ownership, and the pointer outlives Stop but not the runtime.
InputFeed* AppRuntime::Autoplay(const AutoplayConfig& cfg, const std::string& dumpDir) {
    if (!impl_->bot) {
        impl_->bot = std::make_unique<gc::Autoplay>(impl_->engine, cfg);
        impl_->moments.bot = impl_->bot.get();
        impl_->moments.store = &impl_->store;
        impl_->moments.dir = dumpDir;
        impl_->engine.AddSubsystem(&impl_->moments);
    }
    return impl_->bot.get();
}

// The renderer shuts down while its GL context still exists. The uploader gets its last delivery
// while the sink is still bound, and the sink object itself is freed later, with Impl.
void AppRuntime::Stop() {
    Impl& m = *impl_;
    if (!m.started) return;
    m.started = false;
    if (m.renderer) {
        m.renderer->Shutdown();
        m.renderer.reset();
    }
    m.gl.Destroy();
    m.engine.RemoveSubsystem(&m.draw);
    m.engine.RemoveSubsystem(&m.commit);
    // The bot pointer doubles as the sign that Autoplay() registered this subsystem.
    if (m.moments.bot) m.engine.RemoveSubsystem(&m.moments);
    StopUploader(true);
    m.store.Close();
    m.engine.SetService<ProgressionSink>(nullptr);
    m.engine.SetService<SettingsStore>(nullptr);
}

}  // namespace gc
