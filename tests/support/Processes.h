#pragma once
// Programs of the project as processes of their own, for the tests that start the game or the
// collector beside them: output read on a thread through a pipe, signals, exit status; and the
// collector itself, on a port the kernel gives it. Every wait ends at a deadline that only a
// broken run reaches, however loaded the machine.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gc::test {

// Long enough for a loaded two-core machine running a sanitizer build; only a broken run waits
// it out.
constexpr double kDeadlineSeconds = 300;

class Process {
public:
    // Standard output and standard error both go to Output(). Made on a thread that lives as
    // long as the process (it is killed when the thread that started it ends).
    Process(const std::string& binary, const std::vector<std::string>& args);
    ~Process();  // killed, if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // True once the output holds `text` (false at the deadline or when the output has closed
    // without it).
    bool WaitForOutput(const std::string& text);
    // True once `done` holds for the output so far (false at the deadline or when the output
    // has closed without it).
    bool WaitUntil(const std::function<bool(const std::string&)>& done);
    void Signal(int sig);
    // The exit status as waitpid reports it; -1 at the deadline (the process is killed then).
    int Wait();
    std::string Output();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::thread reader_;
    std::mutex mu_;
    std::condition_variable changed_;
    std::string output_;
    bool closed_ = false;
};

// Polls `condition` until it holds or the deadline passes (for state another process writes).
bool Eventually(const std::function<bool()>& condition);

// A socket listening on a loopback port the kernel picks, named in `port`; `flags` as for
// socket() (SOCK_NONBLOCK, say). -1 when there is none.
int ListenOnLoopback(int& port, int backlog = 16, int flags = 0);
// A socket bound to a loopback port the kernel picks and never listening: a connection there is
// refused, and no other program is given the port while the socket is open. With `shared`, a
// server listening with SO_REUSEPORT (as the collector does) can bind the port beside it.
int HoldLoopbackPort(int& port, bool shared = false);

// The real collector (COLLECTOR_BINARY of the test program) with `args` beside --listen. Its
// port is the kernel's choice, held from construction on so that its address can be given out
// before it starts (a game sending to a collector that is still down); started again, it comes
// back on the same port.
class CollectorProcess {
public:
    explicit CollectorProcess(std::vector<std::string> args);
    ~CollectorProcess();
    CollectorProcess(const CollectorProcess&) = delete;
    CollectorProcess& operator=(const CollectorProcess&) = delete;

    // Returns once it listens; throws with its output when it does not start.
    void Start();
    void Signal(int sig);
    // The exit status of the running one, as waitpid reports it.
    int Wait();
    int Stop() {
        Signal(15);
        return Wait();
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The read token: as given with --read-token, else the one it printed.
    const std::string& token() const { return token_; }
    std::string Output() { return proc_ ? proc_->Output() : std::string(); }

private:
    std::vector<std::string> args_;
    int held_ = -1;  // the socket that holds the port until the first start
    int port_ = 0;
    std::string token_;
    std::unique_ptr<Process> proc_;
};

}  // namespace gc::test
