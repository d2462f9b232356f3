/*
 * Reads a settings database back as text, fills one through the game's own store class, and runs
 * the game binary as a forked child whose output comes back through a pipe. Limits are applied
 * between fork and exec, so they bind the child and leave the test process as it was.
 */
#include "ReliabilitySupport.h"

#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace gc::reliability {

std::string StoredRows(const std::string& dir) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    const std::string path = dir + "/settings.sqlite";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM settings ORDER BY key", -1, &st, nullptr) ==
            SQLITE_OK) {
            out.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < 3; ++c) {
                    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    out += std::string(t ? t : "NULL") + (c < 2 ? "|" : "\n");
                }
        }
        sqlite3_finalize(st);
    }
    // Outside the if because a failed open can still hand back a handle; closing null does
    // nothing.
    sqlite3_close_v2(db);
    return out;
}

void Seed(const std::string& dir, const std::vector<std::pair<std::string, int>>& ints) {
    Log::SetEcho(false);
    SettingsStore store(dir);
    for (auto& [k, v] : ints) store.SetInt(k, v);
    store.Close();
    Log::SetEcho(true);
}

ChildRun RunGameLimited(const std::vector<std::string>& args, const ChildLimits& limits) {
    int fds[2];
    ChildRun r;
    if (pipe(fds) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("EGL_PLATFORM", "surfaceless", 1);
        if (limits.maxFileBytes >= 0) {
            if (limits.ignoreSigxfsz) signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
            else signal(SIGXFSZ, SIG_DFL);
            rlimit lim{static_cast<rlim_t>(limits.maxFileBytes), static_cast<rlim_t>(limits.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        // The duplicate at 10 or above survives exec and keeps a reader open, so writes to 3 fill
        // the pipe instead of failing with EPIPE.
        int unread[2];
        // The reading end is moved above 3 first: dup2 onto 3 would close it if pipe gave it 3.
        if (limits.unreadPipeOn3 &&
            (pipe(unread) != 0 || fcntl(unread[0], F_DUPFD, 10) < 0 || dup2(unread[1], 3) != 3))
            _exit(126);
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (limits.otherUser && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        std::vector<char*> argv;
        std::string bin = GATECRASH_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        // Reached only if execv fails; 126 above means a limit could not be set up.
        _exit(127);
    }
    // While the parent holds this writing end, the read loop below would never see end of file.
    close(fds[1]);
    // Drained before waitpid, since a child blocked on a full pipe would never exit.
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, as does a failed pipe call.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int CountLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    // A line counts once however often it holds the needle: "a a\na" with "a" gives 2.
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

}  // namespace gc::reliability
