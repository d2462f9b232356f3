/*
 * Runs recorded tries through the game again in child processes and reports how they ended. Submit
 * puts a job on a bounded queue and hands back a future; a worker thread in Work takes the job
 * off, Run starts the child, feeds it the replay and collects its output, and ReadOutcome turns
 * that output into the outcome the future delivers. The mutex guards the queue and the stop flag;
 * the configuration and the directory are settled before the threads start and only read
 * afterwards.
 */
#include "collector/Replayer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace gc::collector {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// Output past this is still read but dropped, so a talkative child does not block on a full pipe.
// The check comes before the append, so one read may overshoot it.
constexpr std::size_t kMaxOutput = 64 * 1024;

// The last line of the child's output that reads as the game's account of a re-played try.
ReplayOutcome ReadOutcome(const std::string& out) {
    ReplayOutcome o;
    std::size_t end = out.size();
    while (end > 0) {
        const std::size_t start = out.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = out.substr(from, end - from);
        end = start == std::string::npos ? 0 : start;
        if (line.empty() || line[0] != '{') continue;
        try {
            const auto j = nlohmann::json::parse(line);
            o.decided = j.at("decided").get<bool>();
            if (o.decided) {
                o.won = j.at("won").get<bool>();
                o.frames = j.at("frames").get<int>();
                o.percent = j.at("percent").get<double>();
            }
            o.ran = true;
            return o;
        } catch (const std::exception&) {
            // Only the last line that starts with a brace counts: if it is malformed or lacks a
            // field, earlier ones are not tried.
            break;
        }
    }
    o.error = "the re-play gave no result";
    return o;
}

}  // namespace

Replayer::Replayer(ReplayerConfig config) : config_(std::move(config)) {
    int n = config_.workers > 0 ? config_.workers : static_cast<int>(std::thread::hardware_concurrency());
    if (n < 1) n = 1;
    if (!config_.webGame.empty()) {
        char tmpl[] = "/tmp/gatecrash-replay-XXXXXX";
        // A failure leaves emptyDir_ empty, and Serves then refuses browser results.
        if (mkdtemp(tmpl)) {
            emptyDir_ = tmpl;
            chmod(tmpl, 0500);  // read-only: a re-play writes nothing, not even there
        }
    }
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
}

Replayer::~Replayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    // Joined before the queue is drained, so the loop below needs no lock. A worker first finishes
    // the re-play it is on.
    for (auto& w : workers_) w.join();
    // Without an answer here, whoever waits on these futures would get a broken_promise exception.
    for (Task& t : queue_) t.done.set_value(ReplayOutcome{false, false, false, 0, 0, "the service stopped"});
    if (!emptyDir_.empty()) rmdir(emptyDir_.c_str());
}

bool Replayer::Serves(const std::string& platform) const {
    return platform == "web" ? !config_.webGame.empty() && !config_.node.empty() && !emptyDir_.empty()
                             : !config_.game.empty();
}

std::optional<std::future<ReplayOutcome>> Replayer::Submit(ReplayJob job) {
    std::lock_guard lock(mutex_);
    // Running re-plays have left the queue, so the cap counts only the waiting ones.
    if (stopping_ || queue_.size() >= static_cast<std::size_t>(config_.queue)) return std::nullopt;
    queue_.push_back(Task{std::move(job), {}});
    auto f = queue_.back().done.get_future();
    ready_.notify_one();
    return f;
}

void Replayer::Work() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping wins over waiting jobs; the destructor answers those.
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task.done.set_value(Run(task.job));
    }
}

// The game, headless, fed the replay on its stdin; its last line says how the try ended.
ReplayOutcome Replayer::Run(const ReplayJob& job) const {
    std::vector<std::string> args;
    if (job.platform == "web") {
        args = {config_.node, "--no-experimental-fetch", config_.nodeRunner, config_.webGame, emptyDir_};
    } else {
        args = {config_.game};
    }
    for (const char* a : {"--headless", "--mute", "--daily"}) args.push_back(a);
    args.push_back(job.date);
    args.push_back("--replay");
    args.push_back("/dev/stdin");
    std::vector<char*> argv;
    // These pointers reach into args, so it must not grow from here on: a reallocation would leave
    // them dangling.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec, as other workers fork at the same time: a child holding another's pipe ends
    // would delay its end of file. The dup2 copies on 0 and 1 do not carry the flag and survive
    // the exec.
    if (pipe2(in, O_CLOEXEC) != 0) return {false, false, false, 0, 0, "no pipe"};
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return {false, false, false, 0, 0, "no pipe"};
    }
    const bool web = job.platform == "web";
    const rlim_t cpu = static_cast<rlim_t>(config_.cpuSeconds);
    const rlim_t memory = static_cast<rlim_t>(config_.memoryMb) << 20;
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, so the kill at the deadline also reaches what the child has
        // started in it.
        setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        rlimit r{cpu, cpu};
        setrlimit(RLIMIT_CPU, &r);
        r = {0, 0};
        setrlimit(RLIMIT_FSIZE, &r);  // no file grows: the re-play keeps its store in memory
        r = {64, 64};
        setrlimit(RLIMIT_NPROC, &r);
        // node reserves far more address space than it uses; so does a game built with
        // AddressSanitizer (its shadow), which is what a collector built with it re-plays with.
        if (!web && !kSanitizedBuild && memory > 0) {
            r = {memory, memory};
            setrlimit(RLIMIT_AS, &r);
        }
        static char audio[] = "SDL_AUDIODRIVER=dummy";
        putenv(audio);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    // If the parent kept this write end open, read would not see the child's end of file and the
    // loop would run to the deadline.
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return {false, false, false, 0, 0, "cannot start the game"};
    }
    // Non-blocking, or a large write could hold the loop past its deadline while the child itself
    // waits for its output to be read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(config_.wallSeconds);
    std::size_t sent = 0;
    std::string output;
    bool overdue = false, outOpen = true;
    int inFd = in[1];
    while (outOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overdue = true;
            break;
        }
        pollfd fds[2] = {{out[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        const int nfds = inFd >= 0 ? 2 : 1;
        if (poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[16384];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0) {
                if (output.size() < kMaxOutput) output.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                outOpen = false;
            }
        }
        if (inFd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, job.replay.data() + sent, job.replay.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
            // A failed write counts as everything sent: the input is closed and the output still
            // read. An empty replay is likewise closed at once.
            if (n < 0 && errno != EAGAIN) sent = job.replay.size();
            if (sent >= job.replay.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    close(out[0]);
    if (overdue) kill(-pid, SIGKILL);
    int status = 0;
    // Waited for after a kill too, or the ended child would stay behind as a zombie.
    waitpid(pid, &status, 0);
    if (overdue) return {false, false, false, 0, 0, "the re-play ran past its time"};
    if (WIFSIGNALED(status))
        return {false, false, false, 0, 0, std::string("the re-play was stopped (") + strsignal(WTERMSIG(status)) + ")"};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, false, false, 0, 0, "the re-play ended with status " + std::to_string(WEXITSTATUS(status))};
    return ReadOutcome(output);
}

}  // namespace gc::collector
