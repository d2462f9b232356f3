#pragma once
// Shared by the reliability tests: a store's rows as text, and the game run in a child
// process under limits (a file-size cap, another user) with its output read from a pipe.
#include <string>
#include <vector>

namespace gc::reliability {

// Every row of <dir>/settings.sqlite, sorted by key, as "key|type|value" lines; "<none>" when
// the file or its table is missing.
std::string StoredRows(const std::string& dir);
// Writes stored settings the way a previous run of the game would have.
void Seed(const std::string& dir, const std::vector<std::pair<std::string, int>>& ints);

struct ChildLimits {
    long long maxFileBytes = -1;  // RLIMIT_FSIZE; SIGXFSZ is ignored, so writes fail with EFBIG
    bool otherUser = false;       // run as nobody (for a read-only folder when we are root)
    bool ignoreSigxfsz = true;    // false: leave SIGXFSZ to the game itself
    bool unreadPipeOn3 = false;   // descriptor 3: a pipe whose reading end nobody reads
};
struct ChildRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};
ChildRun RunGameLimited(const std::vector<std::string>& args, const ChildLimits& limits);

// Lines of `text` that contain `needle`.
int CountLines(const std::string& text, const std::string& needle);

}  // namespace gc::reliability
