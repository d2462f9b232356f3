/*
 * Makes the clip by running the game a second time as a child process. Start forks it and pipes
 * the replay into its standard input, Poll asks without blocking whether it has exited, and Finish
 * waits a limited time before killing it. They share the child's process id: above zero a clip is
 * under way and Start refuses another, and Poll and Finish put it back to -1 once the child is
 * dealt with.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/ClipShare.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

// Where clips go: $XDG_VIDEOS_DIR, else ~/Videos when there is one, else the data folder.
fs::path ClipFolder(const std::string& dataDir) {
    std::error_code ec;
    if (const char* v = std::getenv("XDG_VIDEOS_DIR"); v && *v && fs::is_directory(v, ec)) return v;
    if (const char* h = std::getenv("HOME"); h && *h && fs::is_directory(fs::path(h) / "Videos", ec))
        return fs::path(h) / "Videos";
    return dataDir;
}

class DesktopClipShare : public ClipShare {
public:
    DesktopClipShare(std::string game, std::string dataDir) : game_(std::move(game)), dataDir_(std::move(dataDir)) {}
    // With zero seconds to wait, a child still running is killed at once, so it does not outlive
    // this object.
    ~DesktopClipShare() override { Finish(0); }

    bool Start(const std::string& date, const std::string& replay, std::string& note) override {
        if (pid_ > 0) {
            note = "A CLIP IS BEING MADE...";
            return false;
        }
        std::error_code ec;
        const fs::path dir = ClipFolder(dataDir_);
        fs::create_directories(dir, ec);
        fs::path path;
        for (int n = 1; n < 1000; ++n) {
            // The first clip of a date has no number; if that file exists the next is tried with
            // "-2", then "-3".
            path = dir / ("gatecrash-daily-" + date + (n > 1 ? "-" + std::to_string(n) : "") + ".mp4");
            if (!fs::exists(path, ec)) break;
        }
        int in[2];
        // Close-on-exec keeps the child from holding the write end itself, which would stop it
        // from ever seeing the end of its input.
        if (pipe2(in, O_CLOEXEC) != 0) {
            note = "NO CLIP: cannot start the recorder";
            return false;
        }
        std::vector<std::string> args = {game_, "--headless", "--daily", date, "--replay", "/dev/stdin",
                                         "--record-video", path.string()};
        // These pointers lead into the strings of `args`, so `args` must not change before the
        // exec.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // The duplicate on descriptor 0 does not inherit close-on-exec, so it survives into
            // the new program as /dev/stdin.
            dup2(in[0], 0);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execv(argv[0], argv.data());
            // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
            // from the parent, and Poll reports the nonzero status as a failed recorder.
            _exit(127);
        }
        close(in[0]);
        if (pid < 0) {
            close(in[1]);
            note = "NO CLIP: cannot start the recorder";
            return false;
        }
        // A try is at most a few hundred KiB: the pipe takes it while the child reads.
        const auto old = std::signal(SIGPIPE, SIG_IGN);
        // One write may take only part of the replay, so `sent` marks where the next begins. With
        // SIGPIPE ignored, a child that died early makes write fail and ends the loop instead of
        // the game.
        std::size_t sent = 0;
        while (sent < replay.size()) {
            const ssize_t n = write(in[1], replay.data() + sent, replay.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        std::signal(SIGPIPE, old);
        // Closing the write end is what tells the child that the replay is complete.
        close(in[1]);
        pid_ = pid;
        path_ = path.string();
        note = "MAKING THE CLIP...";
        return true;
    }

    bool RecordsTheScreen() const override { return false; }

    bool Poll(std::string& note) override {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        note = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "CLIP SAVED: " + path_ : "NO CLIP: the recorder failed";
        return true;
    }

    void Finish(double seconds) override {
        if (pid_ <= 0) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        // Zero means the child is still running; any other result leaves the loop with nothing
        // more to wait for.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                kill(pid_, SIGKILL);
                // A killed child stays a zombie until it is waited for.
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

private:
    std::string game_, dataDir_, path_;
    pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<ClipShare> MakeClipShare(const std::string& game, const std::string& dataDir) {
    return std::make_unique<DesktopClipShare>(game, dataDir);
}

}  // namespace gc
