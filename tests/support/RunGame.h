#pragma once
// Runs the real game binary and captures what it printed.
#include <string>
#include <vector>

namespace gc::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// args are passed through a shell, each one single-quoted.
// env: words put before the command, e.g. "env -u DISPLAY".
RunResult RunGame(const std::vector<std::string>& args, const std::string& env = "");
// A fresh empty folder under the system temp dir, removed with what it holds when the test
// program ends (unless a test failed).
std::string TempDir(const std::string& prefix = "gatecrash-test");
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace gc::test
