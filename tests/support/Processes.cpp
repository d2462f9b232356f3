/*
 * Runs child programs for tests and lets a test wait for what they print or for their end. A
 * reader thread drains the one pipe that carries a child's stdout and stderr into a buffer under a
 * mutex, and wakes waiters on new text and at end of file. Waits for output or a condition give up
 * after kDeadlineSeconds. A collector run on top of this keeps one loopback port from construction
 * to destruction, so it can be started again at the same address.
 */
#include "support/Processes.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace gc::test {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline() {
    return Clock::now() + std::chrono::milliseconds(static_cast<long long>(kDeadlineSeconds * 1000));
}

// The rest of the whole line of `out` that starts with `prefix`; false while there is none.
bool LineAfter(const std::string& out, const std::string& prefix, std::string* rest = nullptr) {
    // A line still without its newline does not count: a read may end at "read token: ab", and
    // half a token must not be returned.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        if (end == std::string::npos) return false;
        if (out.compare(at, prefix.size(), prefix) == 0) {
            if (rest) *rest = out.substr(at + prefix.size(), end - at - prefix.size());
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

Process::Process(const std::string& binary, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test program killed midway leaves nothing running
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> all = {binary};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // A failed exec shows up as exit status 127; _exit skips the exit handlers and stdio
        // buffers copied from the test program.
        _exit(127);
    }
    // While the parent held this write end, the reader would never see end of file and closed_
    // would stay false.
    close(fds[1]);
    out_ = fds[0];
    reader_ = std::thread([this] {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(mu_);
            output_.append(buf, static_cast<size_t>(n));
            changed_.notify_all();
        }
        std::lock_guard<std::mutex> lock(mu_);
        closed_ = true;
        changed_.notify_all();
    });
}

Process::~Process() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The reader ends once the pipe's write ends are closed, hence the kill first; out_ is closed
    // last because the reader uses it until then.
    if (reader_.joinable()) reader_.join();
    close(out_);
}

bool Process::WaitForOutput(const std::string& text) {
    return WaitUntil([&](const std::string& out) { return out.find(text) != std::string::npos; });
}

bool Process::WaitUntil(const std::function<bool(const std::string&)>& done) {
    std::unique_lock<std::mutex> lock(mu_);
    // The second done() tells success from a closed pipe. Both calls run with mu_ held, so done
    // must not call Output().
    return changed_.wait_until(lock, Deadline(), [&] { return done(output_) || closed_; }) && done(output_);
}

void Process::Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

// Returns the raw waitpid status, not the exit code: exit(3) gives 768. A child that outlasts the
// wait is killed and gives -1, as does a second call.
int Process::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    // Its output closes when it ends (or hands the pipe on): then the exit status is there.
    {
        std::unique_lock<std::mutex> lock(mu_);
        changed_.wait_until(lock, Deadline(), [&] { return closed_; });
    }
    if (!Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status = -1;
    }
    // Once reaped, the pid may be reused; forgetting it keeps Signal and the destructor off a
    // stranger.
    pid_ = -1;
    return status;
}

std::string Process::Output() {
    std::lock_guard<std::mutex> lock(mu_);
    return output_;
}

bool Eventually(const std::function<bool()>& condition) {
    const auto end = Deadline();
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a poll, not a timing assumption
    }
    return true;
}

namespace {

// backlog < 0: bound only.
int Loopback(int& port, int backlog, int flags, bool reusePort) {
    // The port stays 0 in the address, so the kernel picks a free one and getsockname reads it
    // back. SO_REUSEPORT has to be set before bind.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    const int yes = 1;
    if (fd >= 0 && reusePort) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (backlog >= 0 && listen(fd, backlog) != 0) || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

int ListenOnLoopback(int& port, int backlog, int flags) { return Loopback(port, std::max(backlog, 0), flags, false); }

int HoldLoopbackPort(int& port, bool shared) { return Loopback(port, -1, 0, shared); }

CollectorProcess::CollectorProcess(std::vector<std::string> args) : args_(std::move(args)) {
    // Bound but not listening: a connection meanwhile is refused, as by a collector that is
    // down, and no other program is given the port. The collector binds it beside this socket
    // (it listens with SO_REUSEPORT).
    held_ = HoldLoopbackPort(port_, true);
    if (held_ < 0) throw std::runtime_error("no loopback port for a collector");
    const auto given = std::find(args_.begin(), args_.end(), "--read-token");
    if (given != args_.end() && given + 1 != args_.end()) token_ = given[1];
}

CollectorProcess::~CollectorProcess() {
    // The collector is killed and reaped before its port is given up.
    proc_.reset();
    if (held_ >= 0) close(held_);
}

void CollectorProcess::Start() {
    std::vector<std::string> all = args_;
    all.push_back("--listen");
    all.push_back("127.0.0.1:" + std::to_string(port_));
    proc_ = std::make_unique<Process>(COLLECTOR_BINARY, all);
    // What an operator reads first: the address once it listens, then the token it made.
    const bool made = token_.empty();
    // LineAfter may fill token_ on one wake and the predicate run again, so `made` is taken
    // beforehand. On a later Start the token is known and only the address line is awaited.
    const bool started = proc_->WaitUntil([&](const std::string& out) {
        return LineAfter(out, "collector: http://") && (!made || LineAfter(out, "read token: ", &token_));
    });
    if (!started) throw std::runtime_error("the collector did not start: " + proc_->Output());
}

void CollectorProcess::Signal(int sig) {
    if (proc_) proc_->Signal(sig);
}

int CollectorProcess::Wait() { return proc_ ? proc_->Wait() : -1; }

}  // namespace gc::test
