#include "KillSoak.h"

#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/AppRuntime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Progression.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "support/RunGame.h"

namespace gc::soak {
namespace {

namespace fs = std::filesystem;

// Stands in for the game's scripts: keys written together in one frame, so a file that holds
// some of one frame's values and some of another's shows up, and a level event now and then.
struct ScriptedWriter : Subsystem {
    void OnInput(Engine& e) override {
        const int f = static_cast<int>(e.time().frameCount);
        StoredSettings::SetInt("frame", f);
        StoredSettings::SetInt("coins", f * 7);
        StoredSettings::SetInt("levelCount", 1 + f / 50);
        StoredSettings::SetFloat("volume", static_cast<float>(f % 100) / 100.0f);
        StoredSettings::SetString("lastRun", "run " + std::to_string(f));
        if (f % 10 == 0) StoredSettings::SetInt("upgrade.speed", f / 10);
        const std::string level = "Level " + std::to_string(1 + f / 30);
        if (f % 30 == 0) Progression::Record(ProgressionStatus::Start, level);
        if (f % 30 == 15) Progression::Record(ProgressionStatus::Complete, level);
    }
};

struct FileState {
    bool opened = false;
    bool intact = false;
    std::string state;  // every row, sorted by key; "" when the table is empty or missing
    std::string why;
};

// Reads a store file the way another program would. Opening read-write lets SQLite recover a
// killed writer's WAL, as the next start of the game does.
FileState ReadFile(const std::string& path, const char* table) {
    FileState out;
    if (!fs::exists(path)) {  // killed before the file was made: nothing stored, nothing torn
        out.opened = out.intact = true;
        return out;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.why = path + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return out;
    }
    out.opened = true;
    auto rows = [&](const std::string& sql, std::string& text) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(st)) != SQLITE_ROW) break;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                text += t ? t : "NULL";
                text += c + 1 < sqlite3_column_count(st) ? "|" : "\n";
            }
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    };
    std::string check;
    out.intact = rows("PRAGMA integrity_check", check) && check == "ok\n";
    if (!out.intact) out.why = path + ": integrity_check: " + check;
    std::string has;
    rows(std::string("SELECT count(*) FROM sqlite_master WHERE name = '") + table + "'", has);
    if (has == "1\n" && std::string(table) == "settings")
        rows("SELECT key, type, CASE typeof(value) WHEN 'real' THEN printf('%!.17g', value) "
             "ELSE quote(value) END FROM settings ORDER BY key",
             out.state);
    sqlite3_close_v2(db);
    return out;
}

bool WriteAll(int fd, const void* p, size_t n) {
    auto* b = static_cast<const char*>(p);
    while (n) {
        ssize_t k = write(fd, b, n);
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool ReadAll(int fd, void* p, size_t n) {
    auto* b = static_cast<char*>(p);
    while (n) {
        ssize_t k = read(fd, b, n);
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// The child: the game's runtime on `dir`, `frames` frames, a report after each one (with the
// settings file's state when `withState`). Never returns.
// A child runs at most this many frames past the last report the parent has taken, so a parent
// that the machine starves for a while still kills it mid-run, never after it has ended.
constexpr uint32_t kRunAhead = 60;

[[noreturn]] void Child(const std::string& dir, bool game, unsigned long long seed, int frames, int fd, int ackFd,
                        bool withState) {
    Log::SetEcho(false);
    int code = 0;
    {
        Engine engine;
        AppRuntime runtime(engine);
        RuntimeConfig cfg;
        cfg.dataDir = dir;
        cfg.seed = seed;
        std::string err;
        ScriptedWriter writer;
        if (!runtime.Start(cfg, &err) || !engine.scenes().LoadNow(game ? 1 : 0, &err)) {
            std::fprintf(stderr, "kill-soak: the child cannot start: %s\n", err.c_str());
            _exit(3);
        }
        if (game) engine.SetInputFeed(runtime.Autoplay());
        else engine.AddSubsystem(&writer);
        const std::string path = dir + "/settings.sqlite";
        uint32_t taken = 0;  // reports the parent has acknowledged
        for (uint32_t f = 1; f <= static_cast<uint32_t>(frames); ++f) {
            engine.Frame(1.0f / 60.0f);
            std::string state = withState ? ReadFile(path, "settings").state : std::string();
            uint32_t head[2] = {f, static_cast<uint32_t>(state.size())};
            if (!WriteAll(fd, head, sizeof head) || !WriteAll(fd, state.data(), state.size())) {
                code = 4;
                break;
            }
            while (f - taken > kRunAhead) {
                char acks[256];
                const ssize_t n = read(ackFd, acks, sizeof acks);
                if (n <= 0) _exit(4);
                taken += static_cast<uint32_t>(n);
            }
        }
        engine.RemoveSubsystem(&writer);
        runtime.Stop();
    }
    _exit(code);
}

struct Report {
    uint32_t frame = 0;
    std::string state;
};

// Starts a child and hands each report to `onReport` until it returns false (then the child
// is killed) or the child ends. Returns the exit status from waitpid.
template <class F>
int RunChild(const std::string& dir, bool game, unsigned long long seed, int frames, bool withState, F&& onReport) {
    int fds[2], acks[2];
    if (pipe(fds) != 0) return -1;
    if (pipe(acks) != 0) return -1;
    signal(SIGPIPE, SIG_IGN);  // an acknowledgement to a child that has ended
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        close(acks[1]);
        Child(dir, game, seed, frames, fds[1], acks[0], withState);
    }
    close(fds[1]);
    close(acks[0]);
    Report r;
    uint32_t head[2];
    bool killed = false;
    while (ReadAll(fds[0], head, sizeof head)) {
        r.frame = head[0];
        r.state.resize(head[1]);
        if (head[1] && !ReadAll(fds[0], r.state.data(), head[1])) break;
        if (!onReport(r)) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        (void)!write(acks[1], "+", 1);  // fails only once the child has ended
    }
    close(fds[0]);
    close(acks[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return killed ? (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : -1) : status;
}

// The real executable, headless on the game scene under the bot, reporting each finished frame
// on fd 3 (--frame-report-fd; "0" once the store is open). `onReport` gets each frame number
// until it returns false, and then the game is killed with SIGKILL; `beforeAny` kills it at once,
// wherever its start-up has got to. Returns 0 for a kill, else the exit status.
template <class F>
int RunExe(const std::string& dir, unsigned long long seed, int frames, bool beforeAny, F&& onReport) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // The game's reports never hold it back, so it and this thread share one core while it runs:
    // it (niced) gets ahead of the reports read here only by taking this thread's turns, never
    // by running free on an idle core while a loaded machine keeps this thread waiting on a busy
    // one (it would reach its last frame before the kill aimed at an earlier one).
    cpu_set_t allowed;
    const bool pinned = sched_getaffinity(0, sizeof allowed, &allowed) == 0 && [] {
        cpu_set_t one;
        CPU_ZERO(&one);
        const int cpu = sched_getcpu();
        CPU_SET(cpu < 0 ? 0 : cpu, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0;
    }();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        (void)!nice(10);
        const std::string seedText = std::to_string(seed), framesText = std::to_string(frames);
        execl(GATECRASH_BINARY, GATECRASH_BINARY, "--headless", "--scene", "1", "--autoplay", "--seed", seedText.c_str(),
              "--frames", framesText.c_str(), "--data-dir", dir.c_str(), "--frame-report-fd", "3",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    bool killed = false;
    if (beforeAny) {
        kill(pid, SIGKILL);
        killed = true;
    }
    std::string pending;
    char buf[256];
    while (!killed) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; !killed && (nl = pending.find('\n')) != std::string::npos;) {
            const uint32_t frame = static_cast<uint32_t>(std::stoul(pending.substr(0, nl)));
            pending.erase(0, nl + 1);
            if (!onReport(frame)) {
                kill(pid, SIGKILL);
                killed = true;
            }
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pinned) sched_setaffinity(0, sizeof allowed, &allowed);
    return killed ? (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : -1) : status;
}

}  // namespace

bool BuildHasGame() {
    Engine engine;
    AppRuntime runtime(engine);
    RuntimeConfig cfg;  // no data directory: nothing touches the disk
    std::string err;
    Log::SetEcho(false);
    bool ok = runtime.Start(cfg, &err) && engine.scenes().countInBuild() > 1;
    runtime.Stop();
    Log::SetEcho(true);
    return ok;
}

std::string SoakResult::Summary() const {
    return "kill-soak: kills=" + std::to_string(kills) + " reopened=" + std::to_string(reopened) +
           " consistent=" + std::to_string(consistent) + " lost=" + std::to_string(lost) + " writer=" + writer +
           " states=" + std::to_string(states);
}

SoakResult RunKillSoak(const SoakConfig& cfg) {
    SoakResult res;
    const bool exe = cfg.writer == "exe";
    const bool game = cfg.writer == "game" || exe;
    res.writer = exe ? "exe" : game ? "game" : "script";
    auto problem = [&](const std::string& s) { res.problems.push_back(s); };

    // Every state a completed frame leaves, from one uncut run. The killed children run
    // freely past their last report (the kill lands wherever they are), so the reference goes
    // well beyond the last frame a kill is aimed at. The executable runs the same runtime,
    // scene, bot and seed, so this in-process run is its reference too.
    // The executable cannot be held back by the reports it writes (they never block it), so it
    // runs at a lower priority than this process and its reference reaches further.
    const int refFrames = cfg.maxFrames + (exe ? 600 : 120);
    std::vector<std::string> ref(static_cast<size_t>(refFrames) + 1);
    {
        const std::string dir = cfg.workDir + "/reference";
        fs::remove_all(dir);
        int got = 0;
        int status = RunChild(dir, game, cfg.seed, refFrames, true, [&](const Report& r) {
            if (r.frame < ref.size()) ref[r.frame] = r.state;
            if (r.frame == 1 || r.state != ref[r.frame - 1]) ++res.states;
            got = static_cast<int>(r.frame);
            return true;
        });
        if (status != 0 || got != refFrames) {
            problem("the uncut reference run ended after " + std::to_string(got) + " frames (status " +
                    std::to_string(status) + ")");
            return res;
        }
    }

    std::mt19937_64 rng(cfg.seed);
    std::uniform_int_distribution<int> pick(1, cfg.maxFrames);
    // The executable is also killed in its start-up (before it reports anything, or just after
    // the store opened: frame 0) and in its final save (after its last frame, while it quits).
    std::uniform_int_distribution<int> mode(0, 9);
    for (int i = 0; i < cfg.kills; ++i) {
        int target = pick(rng);
        const int how = exe ? mode(rng) : 9;
        const bool beforeAny = how == 0;
        if (how == 1) target = 0;
        const bool finalSave = how == 2;
        const std::string dir = cfg.workDir + "/kill-" + std::to_string(i);
        const std::string tag = "kill " + std::to_string(i) +
                                (beforeAny   ? std::string(" in the start-up")
                                 : finalSave ? " in the final save after frame " + std::to_string(target)
                                             : " at frame " + std::to_string(target)) +
                                ": ";
        fs::remove_all(dir);
        uint32_t last = 0;
        int status = 0;
        if (exe) {
            status = RunExe(dir, cfg.seed, finalSave ? target : refFrames, beforeAny, [&](uint32_t f) {
                last = f;
                return static_cast<int>(f) < target;
            });
        } else {
            status = RunChild(dir, game, cfg.seed, refFrames, false, [&](const Report& r) {
                last = r.frame;
                return static_cast<int>(r.frame) < target;
            });
        }
        ++res.kills;
        if (beforeAny) target = 0;
        if (status != 0 || static_cast<int>(last) != target) {
            problem(tag + "the child was not killed there (it reported frame " + std::to_string(last) + ")");
            continue;
        }

        FileState settings = ReadFile(dir + "/settings.sqlite", "settings");
        FileState events = ReadFile(dir + "/events.sqlite", "events");
        bool ok = settings.opened && settings.intact && events.opened && events.intact;
        if (!ok) problem(tag + settings.why + " " + events.why);

        // The state of the last reported frame or of a later one (committed, not yet reported).
        bool current = false;
        for (size_t f = last; f < ref.size() && !current; ++f) current = settings.state == ref[f];
        if (current) {
            ++res.consistent;
        } else {
            bool older = false;
            for (uint32_t f = 0; f < last && !older; ++f) older = settings.state == ref[f];
            if (older) {
                ++res.consistent;
                ++res.lost;
                problem(tag + "the file holds an older frame's state");
            } else {
                problem(tag + "the file holds a state no frame left:\n" + settings.state);
            }
        }

        // The store opens it as it is, and the game starts normally on it.
        Log::Clear();
        Log::SetEcho(false);
        {
            SettingsStore store;
            ok = store.Open(dir) && ok;
        }
        for (const std::string& line : Log::Lines())
            if (line.rfind("store:", 0) == 0) {
                ok = false;
                problem(tag + line);
            }
        Log::SetEcho(true);
        test::RunResult run = test::RunGame({"--headless", "--frames", "2", "--data-dir", dir});
        if (run.exitCode != 0 || run.out.find("store:") != std::string::npos) {
            ok = false;
            problem(tag + "the next run: exit " + std::to_string(run.exitCode) + " " + run.out + run.err);
        }
        if (ok) ++res.reopened;
        if (ok) fs::remove_all(dir);
    }
    return res;
}

}  // namespace gc::soak
