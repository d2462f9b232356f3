#include "app/App.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppRuntime.h"
#include "app/ClipShare.h"
#include "app/DailySession.h"
#include "app/DailyBoard.h"
#include "app/DailyUploader.h"
#include "game/level/DailyCard.h"
#include "app/HostControls.h"
#include "platform/haptics/Haptics.h"
#include "app/FrameStats.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/VideoRecording.h"
#include "app/Window.h"
#include "app/WindowIcon.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/EventUploader.h"
#include "platform/net/HttpPost.h"
#include "platform/input/Letterbox.h"
#include "platform/render/FontAtlas.h"
#include "platform/store/StoreBackend.h"
#include "platform/store/StoredSettings.h"
#include "platform/video/VideoDecoder.h"
#include "game/state/vocabulary.h"

namespace gc {

namespace {

using Clock = std::chrono::steady_clock;

// A daily result's answer waits on the collector's re-play of it: a few seconds at most.
constexpr double kDailyDeliverySeconds = 5;
// A clip of a try of a few minutes renders headless in well under this.
constexpr double kClipFinishSeconds = 120;

// This program, for SHARE's child run on the desktop.
std::string ProgramPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("gatecrash") : self.string();
}

bool IsNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Prints a refusal or a failed step the way every step of the app does.
int Fail(const std::string& err, int code) {
    std::fprintf(stderr, "gatecrash: %s\n", err.c_str());
    return code;
}

// Tells a watching process (the kill soak) which frames are finished, so it can stop the game
// at a chosen frame without a clock. Frame 0 is the start: the store is open. Never blocks a
// frame: lines the reader has not taken yet wait here, up to 64 KiB, and a reader that falls
// that far behind (or a pipe nobody reads) ends the report with one log line.
class FrameReport {
public:
    static constexpr size_t kMaxPending = 64u << 10;
    void Open(int fd) {
        fd_ = fd;
        if (fd_ < 0) return;
        std::signal(SIGPIPE, SIG_IGN);  // a watcher that has gone must not end the run
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    }
    void Frame(long long f) {
        if (fd_ < 0) return;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n", f);
        pending_.append(line, static_cast<size_t>(n));
        while (!pending_.empty()) {
            const ssize_t w = write(fd_, pending_.data(), pending_.size());
            if (w > 0) {
                pending_.erase(0, static_cast<size_t>(w));
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && pending_.size() <= kMaxPending) return;
            Log::Warn(w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)
                           ? "frame report: descriptor " + std::to_string(fd_) + " is not read; no more reports"
                           : "frame report: cannot write descriptor " + std::to_string(fd_) + ": " + std::strerror(errno));
            fd_ = -1;
            pending_.clear();
            return;
        }
    }

private:
    int fd_ = -1;
    std::string pending_;
};

// While the best try is shown, the run's own input only watches for a tap, which ends the show.
class WatchFeed : public InputFeed {
public:
    ReplayFeed replay;
    InputFeed* live = nullptr;
    bool tapped = false;
    void Sample(long long frame, RawInput& raw) override {
        RawInput own = raw;
        if (live) live->Sample(frame, own);
        if (own.pointerHeld && !held_) tapped = true;
        held_ = own.pointerHeld;
        replay.Sample(shown_++, raw);
    }
    void Restart() {
        tapped = false;
        held_ = true;
        shown_ = 0;
    }
    // The index of the try's frame shown next.
    long long next() const { return shown_; }
    bool over() const { return shown_ >= static_cast<long long>(replay.frameCount()); }

private:
    long long shown_ = 0;  // frames of the try shown so far
    bool held_ = true;  // the tap that asked for the show is still down
};

}  // namespace

// Everything one run holds between its steps. Declaration order is teardown order in reverse:
// the window (and its GL context) goes before the runtime and the engine.
struct App::State {
    AppOptions opt;
    ReplayFeed replay;
    InputScript script;
    Engine engine;
    AppRuntime runtime{engine};
    VideoRecording video;  // taps the runtime's sound, so it goes first
    Window window;
    std::unique_ptr<HostControls> host;  // windowed runs, and runs fed keys by a script or replay
    ReplayRecorder recorder;
    std::unique_ptr<RecordingFeed> recording;
    std::unique_ptr<DailySession> daily;  // --daily, or PLAY / WATCH BEST on the daily card
    std::unique_ptr<DailyUploader> dailyUpload;  // while the daily store is open
    std::unique_ptr<DailyBoard> dailyBoard;      // once the board view has been opened
    InputFeed* baseFeed = nullptr;        // the run's own input: window, script, bot or replay
    std::string pendingDaily;             // what the daily card asked for during the last frame
    WatchFeed watch;
    bool watching = false;
    long long watchEnd = -1;              // the frame at which a decided show returns to the game
    std::unique_ptr<ClipShare> clip;      // SHARE's clips
    std::string clipNote;                 // what became of the last one

    bool windowed = false;
    long long frames = -1;  // -1: until the window closes
    long long frame = 0;    // the last frame run
    double frameMs = 0;     // of the last frame's engine frame
    long long shotFrame = -1;
    bool dumpAtEnd = false;
    bool screenshotTaken = false;
    int exitCode = 0;
    Clock::time_point last;
    FrameStats stats;  // --bench
    FrameReport report;  // --frame-report-fd
    int sceneIndex = 0;
    std::string sceneFile;

    std::optional<int> LoadInputs();
    std::optional<int> PrepareDaily();
    std::optional<int> StartRuntime();
    std::optional<int> CheckScene();
    std::optional<int> OpenWindow();
    void ShowWindow();
    std::optional<int> OpenVideo();
    std::optional<int> LoadScene();
    std::optional<int> ConnectInput();
    void PlanFrames();
    void HostBeforeFrame();
    void Rewire();
    void LinkDaily();
    game::DailyView DailyView(bool full);
    void EnterDaily(bool watchBest);
    void LeaveDaily();
    DailyUploader::Link CollectorLink();
    void StartDailyUpload();
    void StoreConsentAnswer();
    void OpenBoard();
    void StartSession(bool show);
    bool ShowTry(const std::string& replayText);
    void ShareLastTry();
    void AfterFrameDaily();
    void WriteFrameOutputs();
    // The game's 9:16 picture: the window's without its bars, else the size asked for.
    Letterbox Picture() const { return windowed ? window.letterbox() : FitPortrait(opt.width, opt.height); }
    void Report(bool ok, const std::string& err) {
        if (!ok) exitCode = Fail(err, 1);
    }
};

App::App() : s_(std::make_unique<State>()) {}
App::~App() = default;
Engine& App::engine() { return s_->engine; }
Window& App::window() { return s_->window; }
long long App::frame() const { return s_->frame; }
double App::frameMs() const { return s_->frameMs; }
double App::drawMs() const { return s_->runtime.DrawMsLastFrame(); }
void App::PageLeaving() { s_->runtime.PageLeaving(); }
void App::SetAway(bool away) {
    if (s_->host) s_->host->SetAway(away);
}

// A replay brings its own seed and screen size; an input script is checked once the scene is in.
std::optional<int> App::State::LoadInputs() {
    std::string err;
    if (!opt.replay.empty()) {
        if (!replay.Load(opt.replay, &err)) return Fail(err, 2);
        opt.seed = replay.seed();
        opt.width = replay.width();
        opt.height = replay.height();
    }
    if (!opt.input.empty() && !script.Load(opt.input, &err)) return Fail(err, 2);
    return std::nullopt;
}

// The day's challenge plays the game scene on the daily store (a folder of its own beside the
// main save, which it never opens); a re-played try keeps nothing.
std::optional<int> App::State::PrepareDaily() {
    if (!opt.daily) return std::nullopt;
    const auto date = game::DailyDate::Parse(opt.dailyDate);
    const game::DailyChallenge c = game::DailyFor(*date);
    if (!opt.replay.empty() && replay.seed() != c.seed)
        return Fail("replay " + opt.replay + " is not a try of the daily challenge of " + opt.dailyDate, 2);
    opt.seed = c.seed;
    opt.scene = std::to_string(game::scene::kGame);
    return std::nullopt;
}

// Everything but the store: the store opens once every refusal that can be known has passed.
std::optional<int> App::State::StartRuntime() {
    RuntimeConfig cfg;
    cfg.dataDir = ResolveDataDir(opt);
    if (opt.daily) cfg.dataDir = opt.replay.empty() ? cfg.dataDir + "/daily" : std::string();
    cfg.seed = opt.seed;
    cfg.width = opt.width;
    cfg.height = opt.height;
    cfg.analyticsUrl = opt.analyticsUrl;
    cfg.analyticsDataDir = ResolveDataDir(opt);
    cfg.sound = false;  // opened with the window (OpenWindow): a run without a display stays quiet
    std::string err;
    if (!runtime.Prepare(cfg, &err)) return Fail(err, 2);
    return std::nullopt;
}

// The scene: a build index or a file; by default the start-up scene (build index 0), which
// plays the intro and then loads the game scene. Checked before the store is opened, so a
// scene that is not there creates or moves no store file.
std::optional<int> App::State::CheckScene() {
    if (opt.scene.empty()) return std::nullopt;
    if (IsNumber(opt.scene)) {
        errno = 0;
        const unsigned long long n = std::strtoull(opt.scene.c_str(), nullptr, 10);
        if (errno == ERANGE || n >= static_cast<unsigned long long>(engine.scenes().countInBuild()))
            return Fail("no scene with build index " + opt.scene, 2);
        sceneIndex = static_cast<int>(n);
    } else {
        sceneFile = opt.scene;
        if (!std::ifstream(sceneFile)) return Fail("scene file " + sceneFile + " cannot be opened", 2);
    }
    return std::nullopt;
}

// The window opens hidden; ShowWindow puts it where it stood last time once the store is open.
std::optional<int> App::State::OpenWindow() {
    std::string err;
    windowed = !opt.headless;
    bool wantPictures = windowed || !opt.screenshot.empty() || !opt.recordVideo.empty();
    // The renderer's text bakes while the window and the GL context are made.
    if (wantPictures) render::FontAtlas::BakeDefaultAhead();
    if (windowed) {
        if (!window.Open(opt.width, opt.height, &err)) {
            if (window.noDisplay())
                return Fail(err + "; run it headless instead: gatecrash --headless --screenshot shot.png (or make play ARGS=\"--headless --screenshot shot.png\")", 1);
            return Fail(err, 1);
        }
        // The intro clip's decoder loads beside the renderer's start (the font, the shaders).
        VideoDecoder::Preload();
        const int iconSize = 64;
        std::vector<uint8_t> icon = DrawWindowIcon(iconSize);
        window.SetIcon(icon.data(), iconSize, iconSize);
    }
    if (wantPictures && !runtime.StartDrawing(windowed, windowed ? window.width() : opt.width,
                                              windowed ? window.height() : opt.height, &err,
                                              windowed ? window.msaaSamples() : -1))
        return Fail(err, 1);
    return std::nullopt;
}

// With the store open: the window where it stood last time (unless --width/--height ask for a
// size, or a clip records it at the size asked for), the sound and the remembered mute.
void App::State::ShowWindow() {
    if (!windowed) return;
    WindowPlace place;
    std::istringstream remembered(StoredSettings::GetString(HostControls::kWindowKey));
    bool known = static_cast<bool>(remembered >> place.x >> place.y >> place.width >> place.height);
    if (opt.sizeGiven || !opt.recordVideo.empty()) known = false;
    window.Show(known ? &place : nullptr);
    runtime.Resize(window.width(), window.height(), window.insetX(), window.insetY());
    if (!opt.mute) runtime.OpenSound();
    Haptics::SetOutputEnabled(true);
    host = std::make_unique<HostControls>(engine, runtime);
}

// The clip is opened before the scene loads: a path or codec that fails refuses the run before
// anything of it has happened.
std::optional<int> App::State::OpenVideo() {
    if (opt.recordVideo.empty()) return std::nullopt;
    VideoRecording::Setup setup;
    setup.path = opt.recordVideo;
    setup.fps = opt.videoFps;
    const Letterbox box = Picture();
    setup.width = box.width;  // the picture, without the bars
    setup.height = box.height;
    setup.sound = opt.mute ? nullptr : &runtime.mixer();
    setup.windowed = windowed;
    std::string err;
    if (!video.Open(setup, &err)) return Fail(err, 2);
    return std::nullopt;
}

std::optional<int> App::State::LoadScene() {
    std::string err;
    bool loaded = sceneFile.empty() ? engine.scenes().LoadNow(sceneIndex, &err)
                                    : engine.scenes().LoadFileNow(sceneFile, &err);
    if (!loaded) return Fail(err, 2);
    if (!opt.input.empty()) {
        auto locate = [this](const std::string& path, Vec2& c) { return runtime.LocateUi(path, c); };
        if (!script.Validate(locate, &err)) return Fail(err, 2);
        script.SetLocator(locate);
    }
    return std::nullopt;
}

// The input comes from a replay, a script, the bot or the window, and is recorded if asked.
std::optional<int> App::State::ConnectInput() {
    InputFeed* feed = nullptr;
    if (!opt.replay.empty()) feed = &replay;
    else if (!opt.input.empty()) feed = &script;
    else if (opt.autoplay)
        feed = runtime.Autoplay({*autoplay::ParseShopPolicy(opt.autoplayPolicy), opt.autoplayLevels,
                                 opt.autoplayTries, opt.autoplaySettle, opt.autoplayHuman,
                                 static_cast<uint32_t>(opt.seed)},
                                opt.autoplayDumps);
    else if (windowed) feed = &window;
    // Keys without a window: a script's and a replay's go through the desktop's own calls.
    if (!host && (feed == &replay || feed == &script)) host = std::make_unique<HostControls>(engine, runtime);
    baseFeed = feed;
    if (!opt.record.empty()) recorder.Open(opt.record, opt.seed, opt.width, opt.height);
    Rewire();
    const Letterbox box = Picture();
    engine.input().screenWidth = box.width;
    engine.input().screenHeight = box.height;
    return std::nullopt;
}

// base -> the daily session (which records each try) -> the --record recording -> the engine.
void App::State::Rewire() {
    InputFeed* feed = baseFeed;
    if (daily) {
        watch.live = baseFeed;
        daily->SetInner(watching ? &watch : baseFeed);
        feed = daily.get();
    }
    if (!opt.record.empty()) {
        recording = std::make_unique<RecordingFeed>(feed, &recorder);
        feed = recording.get();
    }
    engine.SetInputFeed(feed);
}

// The card reads the day and the daily store's records; its buttons act after the frame. A
// re-played try is judged, never redirected.
void App::State::LinkDaily() {
    game::DailyLink& link = game::DailyLink::Of(engine);
    link.view = [this](bool full) { return DailyView(full); };
    link.request = nullptr;
    link.note = [this] { return clipNote; };
    link.board = [this] { return dailyBoard ? dailyBoard->view() : game::DailyBoardView{}; };
    if (!(opt.daily && !opt.replay.empty()))
        link.request = [this](std::string_view what) { pendingDaily = std::string(what); };
}

game::DailyView App::State::DailyView(bool full) {
    game::DailyView v;
    const game::DailyDate today = *game::DailyDate::Parse(opt.today);
    const game::DailyDate date = opt.daily ? *game::DailyDate::Parse(opt.dailyDate) : today;
    const game::DailyChallenge c = game::DailyFor(date);
    v.date = date.Text();
    v.level = c.level;
    v.boss = c.boss();
    v.armor = c.armor;
    v.power = c.power;
    v.stamina = c.stamina;
    v.inDaily = daily != nullptr;
    v.watching = watching;
    auto records = [&] {
        v.tries = game::DailyRecords::Tries(date);
        v.streak = game::DailyRecords::Streak(today);
        v.bestStreak = game::DailyRecords::BestStreak();
        const auto best = game::DailyRecords::Best(date);
        v.hasBest = best.has_value();
        char line[96];
        if (!best) std::snprintf(line, sizeof line, "NO TRY YET");
        else if (best->won)
            std::snprintf(line, sizeof line, "BEST  %d frames  (%.1f s)", best->frames, best->frames / 60.0);
        else std::snprintf(line, sizeof line, "BEST  %.1f %% done", static_cast<double>(best->percent));
        v.best = line;
        v.rank = DailyUploader::RankLine(date);
        v.board = DailyUploader::BoardLines(date, 3);
    };
    if (daily) records();
    else if (full) runtime.WithStoreAt(ResolveDataDir(opt) + "/daily", records);
    return v;
}

// The day's challenge from the card: the daily store replaces the main one for the run's time.
void App::State::EnterDaily(bool watchBest) {
    if (daily) return;
    if (!opt.daily) {
        opt.daily = true;
        opt.dailyDate = opt.today;
    }
    runtime.SwitchStore(ResolveDataDir(opt) + "/daily");
    if (watchBest && !ShowTry(StoredSettings::GetString(game::DailyRecords::kBestReplay))) {
        runtime.SwitchStore(ResolveDataDir(opt));
        opt.daily = false;
        return;
    }
    if (!watchBest) StartSession(false);
}

// A daily session on the open daily store: playing tries, or showing one.
void App::State::StartSession(bool show) {
    DailySession::Setup setup;
    setup.challenge = game::DailyFor(*game::DailyDate::Parse(opt.dailyDate));
    setup.today = *game::DailyDate::Parse(opt.today);
    const Letterbox box = Picture();
    setup.width = box.width;
    setup.height = box.height;
    setup.keepRecords = !show;
    watching = show;
    daily = std::make_unique<DailySession>(engine, setup);
    if (!dailyUpload) StartDailyUpload();
    Rewire();
    daily->StartTry();
}

// Shows a try of the day from its replay (the best, or the last for its clip), on the daily store.
bool App::State::ShowTry(const std::string& replayText) {
    std::string err;
    const game::DailyChallenge c = game::DailyFor(*game::DailyDate::Parse(opt.dailyDate));
    if (!watch.replay.Parse(replayText, "of the try", &err) || watch.replay.seed() != c.seed) {
        Log::Notice("daily: no try to show (" + err + ")");
        return false;
    }
    watch.Restart();
    watchEnd = -1;
    daily.reset();
    // The try's pauses and mutes are played back through the desktop's own calls.
    if (!host) host = std::make_unique<HostControls>(engine, runtime);
    StartSession(true);
    return true;
}

// SHARE after a try: the desktop renders the try's replay into a clip beside the game; the
// browser records the canvas while the try is shown again.
void App::State::ShareLastTry() {
    if (!daily || watching || daily->lastTryReplay().empty()) return;
    if (!clip) clip = MakeClipShare(ProgramPath(), ResolveDataDir(opt));
    if (!clip->Start(opt.dailyDate, daily->lastTryReplay(), clipNote)) return;
    if (clip->RecordsTheScreen()) ShowTry(daily->lastTryReplay());
}

// The day's results wait in the daily store and go to the collector named for the analytics,
// if the player said yes for that address: the app-wide keys are the main save's (read only
// here), or this run's own --analytics-url and --analytics-consent.
DailyUploader::Link App::State::CollectorLink() {
    DailyUploader::Link link;
    link.collector = EventUploader::BaseUrl(opt.analyticsUrl);
    const std::string mainDir = ResolveDataDir(opt);
    std::error_code ec;
    if (std::filesystem::exists(mainDir + "/settings.sqlite", ec)) {
        runtime.WithStoreAt(mainDir, [&] {
            if (opt.analyticsUrl.empty()) link.collector = EventUploader::BaseUrl(StoredSettings::GetString(EventUploader::kUrlKey));
            link.install = StoredSettings::GetString(EventUploader::kInstallKey);
            link.consent = EventUploader::ConsentFor(link.collector) == EventUploader::kConsentYes;
        });
    }
    if (opt.analyticsConsent) link.consent = opt.analyticsConsent == EventUploader::kConsentYes;
    return link;
}

void App::State::StartDailyUpload() {
    if (!opt.replay.empty()) return;  // a re-play sends nothing
    dailyUpload = std::make_unique<DailyUploader>(CollectorLink(), net::MakeHttpPost());
    engine.AddSubsystem(dailyUpload.get());
}

// --analytics-consent: the player's answer given ahead, a yes for this run's collector. Kept in
// the main save, where the game and the daily results read it, also when this run is a daily one.
void App::State::StoreConsentAnswer() {
    if (!opt.analyticsConsent) return;
    auto store = [&] {
        const std::string url = opt.analyticsUrl.empty() ? StoredSettings::GetString(EventUploader::kUrlKey) : opt.analyticsUrl;
        EventUploader::StoreConsent(opt.analyticsConsent == EventUploader::kConsentYes, EventUploader::BaseUrl(url));
    };
    if (opt.daily) runtime.WithStoreAt(ResolveDataDir(opt), store);
    else store();
}

// The board view: the day's board asked for anew each time it opens; what came last is kept in
// the daily store, which is open during a daily run and opened for the moment otherwise.
void App::State::OpenBoard() {
    if (!opt.replay.empty()) return;
    if (!dailyBoard) {
        auto withStore = [this](const std::function<void()>& fn) {
            if (daily) fn();
            else runtime.WithStoreAt(ResolveDataDir(opt) + "/daily", fn);
        };
        dailyBoard = std::make_unique<DailyBoard>(CollectorLink(), net::MakeHttpPost(), withStore);
        engine.AddSubsystem(dailyBoard.get());
    }
    dailyBoard->Fetch(*game::DailyDate::Parse(opt.daily ? opt.dailyDate : opt.today));
}

void App::State::LeaveDaily() {
    if (!daily) return;
    if (watching && clip) clip->ShowEnded();
    if (dailyUpload) {
        dailyUpload->Drain(kDailyDeliverySeconds);
        engine.RemoveSubsystem(dailyUpload.get());
    }
    dailyUpload.reset();  // what has not gone waits in the daily store
    daily.reset();
    watching = false;
    opt.daily = false;
    runtime.SwitchStore(ResolveDataDir(opt));
    Rewire();
    std::string err;
    if (!engine.scenes().LoadNow(game::scene::kGame, &err)) Log::Error("daily: " + err);
}

void App::State::AfterFrameDaily() {
    if (watching && watch.tapped && !daily->lastResult()) {
        // A first tap skips to the try's end: the rest runs at once, undrawn.
        watch.tapped = false;
        Log::Notice("daily: the show skips to the end");
        runtime.SetDrawing(false);
        while (!daily->lastResult() && !watch.over() && !watch.tapped) {
            HostBeforeFrame();
            engine.Frame(1.0f / 60.0f);
        }
        watch.tapped = false;
    }
    if (watching) {
        // The show ends two seconds after the try's end, at once on a tap then.
        if (watchEnd < 0 && daily->lastResult()) watchEnd = frame + 120;
        if (watch.tapped || (watchEnd >= 0 && frame >= watchEnd)) {
            Log::Notice(watch.tapped ? "daily: the show ends at a tap" : "daily: the show is over");
            LeaveDaily();
        }
    }
    if (clip) clip->Poll(clipNote);
    const std::string what = std::exchange(pendingDaily, std::string());
    if (what == "share") ShareLastTry();
    if (what == "play") EnterDaily(false);
    else if (what == "watch") EnterDaily(true);
    else if (what == "exit") LeaveDaily();
    else if (what == "board") OpenBoard();
}

void App::State::PlanFrames() {
    frames = opt.frames;
    if (frames < 0 && !windowed)
        frames = opt.replay.empty() ? 600 : static_cast<long long>(replay.frameCount());
    shotFrame = opt.screenshotFrame >= 0 ? opt.screenshotFrame : frames;
    // Without --dump-frame the dump is of the last frame run, however the run ends.
    dumpAtEnd = !opt.dumpState.empty() && opt.dumpFrames.empty();
    last = Clock::now();
}

std::optional<int> App::Start(int argc, char** argv) {
    State& s = *s_;
    if (auto code = ParseOptions(argc, argv, s.opt)) return code;
    Log::SetVerbose(s.opt.verbose);
    if (auto code = s.LoadInputs()) return code;
    if (auto code = s.PrepareDaily()) return code;
    if (auto code = s.StartRuntime()) return code;
    if (auto code = s.CheckScene()) return code;
    if (auto code = s.OpenWindow()) return code;
    if (auto code = s.OpenVideo()) return code;
    s.runtime.OpenStore();
    // Every line of the run, the ones before too; only once the run is known to start.
    if (*store::LogFileName()) Log::SetFile((std::filesystem::path(ResolveDataDir(s.opt)) / store::LogFileName()).string());
    s.ShowWindow();
    s.report.Open(s.opt.frameReportFd);
    s.report.Frame(0);
    s.LinkDaily();
    if (s.opt.daily) {
        DailySession::Setup setup;
        setup.challenge = game::DailyFor(*game::DailyDate::Parse(s.opt.dailyDate));
        setup.today = *game::DailyDate::Parse(s.opt.today);
        const Letterbox box = s.Picture();
        setup.width = box.width;
        setup.height = box.height;
        setup.quitWhenDecided = !s.opt.replay.empty();
        setup.keepRecords = s.opt.replay.empty();
        s.daily = std::make_unique<DailySession>(s.engine, setup);
        s.daily->BeginFirstTry();
        s.StartDailyUpload();
    }
    if (auto code = s.LoadScene()) return code;
    // Stored only once the run is known to start: a refused start changes nothing stored.
    for (const StoredValue& v : s.opt.set) s.runtime.Store(v.key, v.type, v.value);
    for (const StoredValue& v : s.opt.defaults)
        if (!StoredSettings::HasKey(v.key)) s.runtime.Store(v.key, v.type, v.value);
    s.StoreConsentAnswer();
    if (auto code = s.ConnectInput()) return code;
    s.PlanFrames();
    // Every refusal has passed: the clip takes its path only now.
    if (std::string err; !s.video.Begin(&err)) return Fail(err, 1);
    return std::nullopt;
}

// Just before a frame, where the window's keys act: a script's keys of the frame before, a
// replay's toggles for this frame; a recording notes everything the desktop did.
void App::State::HostBeforeFrame() {
    if (!host) return;
    HostToggles t;
    if (watching)
        t = watch.replay.HostBefore(watch.next());  // the shown try's own pauses, as they were made
    else if (!opt.replay.empty())
        t = replay.HostBefore(frame);  // the frame's input index (the engine's clock restarts with each daily try)
    else if (!opt.input.empty())
        t = script.TakeKeys();
    for (int i = 0; i < t.mutes; ++i) host->ToggleMute();
    for (int i = 0; i < t.pauses; ++i) host->TogglePause();
    const HostToggles done = host->TakeActions();
    if (recording) recorder.NoteHost(done);
    if (daily) daily->NoteHost(done);
}

// The screenshot and the state dumps that belong to the frame just run.
void App::State::WriteFrameOutputs() {
    std::string err;
    if (frame == shotFrame && !opt.screenshot.empty()) {
        Report(runtime.SaveScreenshot(opt.screenshot, &err), err);
        screenshotTaken = true;
    }
    const std::vector<long long>& dumpFrames = opt.dumpFrames;
    for (long long d : dumpFrames)
        if (d == frame) Report(runtime.DumpState(opt.dumpState, dumpFrames.size() > 1 ? frame : -1, &err), err);
}

bool App::Frame() {
    State& s = *s_;
    if (s.frames >= 0 && s.frame >= s.frames) return false;
    float dt = 1.0f / 60.0f;
    Clock::time_point frameStart = Clock::now();
    if (s.windowed) {
        // Away (unfocused, minimised): nothing of the game advances; wait for the window's
        // events instead of spinning.
        if (!s.window.Pump(s.host->away() ? 100 : 0)) return false;
        if (s.window.resized()) s.runtime.Resize(s.window.width(), s.window.height(), s.window.insetX(), s.window.insetY());
        Window::Keys keys = s.window.TakeKeys();
        if (keys.mute) s.host->ToggleMute();
        s.host->SetAway(s.window.away());
        if (s.host->away()) {
            s.last = Clock::now();
            return true;
        }
        if (keys.pause) s.host->TogglePause();
        frameStart = Clock::now();
        auto now = frameStart;
        dt = std::min(0.1f, std::chrono::duration<float>(now - s.last).count());
        s.last = now;
        // A benchmark does the same work per frame however fast the machine is.
        if (s.opt.bench) dt = 1.0f / 60.0f;
    }
    s.HostBeforeFrame();
    ++s.frame;
    bool drawThisFrame = s.windowed || (s.frame == s.shotFrame && !s.opt.screenshot.empty()) || s.video.WantsPicture();
    s.runtime.SetDrawing(drawThisFrame);
    auto t0 = Clock::now();
    if (s.opt.bench && s.opt.benchFloor) {
        if (drawThisFrame) s.runtime.DrawFloor();  // headless: the screenshot's frame
    } else {
        s.engine.Frame(dt);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    s.frameMs = ms;
    s.video.AfterFrame(dt, [&s](std::vector<uint8_t>& rgba, int& w, int& h) { return s.runtime.ReadPicture(rgba, w, h); });
    auto t1 = Clock::now();
    if (s.windowed) {
        s.window.Swap();
        // Without vsync the swap returns at once: wait for the next frame time instead of
        // running flat out. With vsync the swap has waited already.
        if (!s.opt.bench && !s.window.paced()) {
            auto next = frameStart + std::chrono::microseconds(1000000 / std::max(30, s.window.refreshRate()));
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (s.opt.bench) {
        s.runtime.FinishDrawing();  // time the pixels, not just the commands
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
        s.stats.Add(ms, s.runtime.DrawCallsLastFrame(), s.runtime.StateChangesLastFrame());
        // Once a second and at the last frame, outside the timed part.
        if (s.frame % 60 == 0 || s.frame == s.frames) s.stats.AddMemory(SampleMemoryUse());
    }
    s.AfterFrameDaily();
    s.WriteFrameOutputs();
    s.report.Frame(s.frame);
    if (!s.opt.quitOnLog.empty() && s.runtime.LoggedSinceLastFrame(s.opt.quitOnLog)) return false;
    return !s.engine.quitRequested();
}

int App::Stop() {
    State& s = *s_;
    std::string err;
    if (s.dumpAtEnd) s.Report(s.runtime.DumpState(s.opt.dumpState, -1, &err), err);
    if (!s.opt.screenshot.empty() && !s.screenshotTaken)
        s.Report(s.runtime.SaveScreenshot(s.opt.screenshot, &err), err);
    if (s.windowed && s.host) {  // where the window stood, for the next run
        WindowPlace p = s.window.place();
        s.runtime.Store(HostControls::kWindowKey, "string",
                        std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
                            std::to_string(p.height));
    }
    if (s.dailyUpload) {  // before the store closes: the answer is kept in it
        s.dailyUpload->Drain(kDailyDeliverySeconds);
        s.engine.RemoveSubsystem(s.dailyUpload.get());
    }
    if (s.dailyBoard) s.engine.RemoveSubsystem(s.dailyBoard.get());
    if (s.clip) s.clip->Finish(kClipFinishSeconds);  // a clip asked for is finished, not cut
    s.engine.AppQuit();
    if (!s.opt.recordVideo.empty()) s.Report(s.video.Close(&err), err);
    s.runtime.Stop();
    if (!s.opt.record.empty()) s.Report(s.recorder.Close(&err), err);
    if (s.opt.bench) std::printf("%s\n", s.stats.Line().c_str());
    // A re-played try reports how it ended (the service compares it with the claim).
    if (s.daily && !s.opt.replay.empty()) std::printf("%s\n", s.daily->ResultJson().c_str());
    s.dailyUpload.reset();
    s.dailyBoard.reset();
    s.daily.reset();
    game::DailyLink::Of(s.engine) = {};
    return s.exitCode;
}

}  // namespace gc
