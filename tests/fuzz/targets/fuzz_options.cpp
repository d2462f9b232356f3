// The command line: arguments are the input split at NUL bytes. A refused command line exits
// 2 with exactly one line on stderr; nothing throws.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "app/Options.h"

using namespace gc;

namespace {
// Sends fd 1 and 2 to files for the call, then reads back what went to stderr.
struct Capture {
    int savedOut = dup(1), savedErr = dup(2);
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Capture() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
    }
    std::string Stop() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        std::string text;
        std::rewind(err);
        for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
        std::fclose(out);
        std::fclose(err);
        return text;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"gatecrash"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    AppOptions opt;
    std::optional<int> code;
    std::string err;
    {
        // GATECRASH_FUZZ_VERBOSE=1 leaves the output alone, to see a crash's report.
        static const bool verbose = std::getenv("GATECRASH_FUZZ_VERBOSE") != nullptr;
        std::unique_ptr<Capture> cap(verbose ? nullptr : new Capture);
        code = ParseOptions(static_cast<int>(args.size()), argv.data(), opt);
        if (cap) err = cap->Stop();
    }
    static const bool verbose = std::getenv("GATECRASH_FUZZ_VERBOSE") != nullptr;
    if (verbose) return 0;
    if (!code) {
        fuzz::Check(err.empty(), "accepted with output on stderr: " + err);
        ResolveDataDir(opt);
    } else if (*code == 2) {
        fuzz::Check(err.rfind("gatecrash: ", 0) == 0, "a refusal without the program's name: " + err);
        fuzz::Check(err.size() > 11 && err.find('\n') == err.size() - 1, "a refusal not on exactly one line: " + err);
    } else {
        fuzz::Check(*code == 0 && err.empty(), "exit " + std::to_string(*code) + " with: " + err);
    }
    return 0;
}
