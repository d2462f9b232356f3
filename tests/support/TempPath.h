#pragma once
// A name under the test temp folder that is this test program's alone: another run of the suite
// (a sanitizer build, another checkout) may be writing or removing its own at the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace gc::test {

inline std::filesystem::path OwnTempPath(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) / ("gatecrash-" + std::to_string(getpid()) + "-" + name);
}

}  // namespace gc::test
