/*
 * Runs the game through the shell with its two output streams sent to files in a fresh folder,
 * then reads them back and deletes the folder. Folders from TempDir also go into one process-wide
 * list, whose destructor clears them at exit.
 */
#include "support/RunGame.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace gc::test {

namespace {

// The folders this test program made, removed when it ends: a suite run over and over would
// otherwise fill the disk. A failed test's are kept to look at; a forked child removes nothing.
class MadeDirs {
public:
    void Add(std::string dir) {
        std::lock_guard<std::mutex> lock(mu_);
        dirs_.push_back(std::move(dir));
    }
    ~MadeDirs() {
        if (getpid() != owner_ || ::testing::UnitTest::GetInstance()->failed_test_count() > 0) return;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        for (const std::string& d : dirs_) std::filesystem::remove_all(d, ec);
    }

private:
    std::mutex mu_;
    std::vector<std::string> dirs_;
    // Taken at the first TempDir call, so a child forked later sees a different pid.
    const pid_t owner_ = getpid();
};

MadeDirs& Made() {
    static MadeDirs made;
    return made;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and
    // reopens it: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::string TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    char* d = mkdtemp(buf.data());
    if (!d) return std::string();
    Made().Add(d);
    return d;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

RunResult RunGame(const std::vector<std::string>& args, const std::string& env) {
    std::string dir = TempDir("gatecrash-run");
    // env stays unquoted so the shell splits it; after "env -u DISPLAY" the assignments become
    // arguments that env itself applies.
    std::string cmd = (env.empty() ? std::string() : env + " ") + "SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless " + Quote(GATECRASH_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err");
    int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir + "/out");
    r.err = ReadFile(dir + "/err");
    std::system(("rm -rf " + Quote(dir)).c_str());
    return r;
}

}  // namespace gc::test
