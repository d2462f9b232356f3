#pragma once
// What every fuzz target checks besides "no crash": a failed check prints why and aborts, and
// libFuzzer keeps the input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace gc::fuzz {

[[noreturn]] inline void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::abort();
}

inline void Check(bool ok, const std::string& why) {
    if (!ok) Fail(why);
}

// A refusal is one message, on one line, that names the file first.
inline void CheckRefusal(const std::string& err, const std::string& label) {
    Check(!err.empty(), "refused without a message (" + label + ")");
    Check(err.rfind(label, 0) == 0, "the message does not start with the file's name " + label + ": " + err);
    Check(err.find('\n') == std::string::npos, "the message spans lines: " + err);
}

// A private folder for this process, emptied on demand.
class ScratchDir {
public:
    ScratchDir() {
        path_ = std::filesystem::temp_directory_path() / ("gc-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void Empty() {
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(e.path(), ec);
    }
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write " + path);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace gc::fuzz
