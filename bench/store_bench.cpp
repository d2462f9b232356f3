// Stored settings: reads are a hash lookup in memory; a frame that changed one key costs one
// small WAL transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh temporary directory for as long as it lives. If the directory cannot be made, path
// stays empty.
class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "gc-store-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters in place, so it needs the string's
        // own writable buffer.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~BenchDir() {
        // With an error_code, remove_all reports a failed removal there instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("levelProgress_" + std::to_string(i));
    return keys;
}

// Must stay a power of two, because the loops wrap their index with & (kKeys - 1): with 64 keys,
// index 64 becomes 0 and 65 becomes 1.
constexpr int kKeys = 64;

void BM_GetInt(benchmark::State& state) {
    gc::SettingsStore s;
    // The keys are built before timing starts, so making the strings is not counted as part of the
    // lookup.
    auto keys = Keys(kKeys);
    for (int i = 0; i < kKeys; ++i) s.SetInt(keys[i], i);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.GetInt(keys[i++ & (kKeys - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetFloat(benchmark::State& state) {
    gc::SettingsStore s;
    auto keys = Keys(kKeys);
    for (int i = 0; i < kKeys; ++i) s.SetFloat(keys[i], static_cast<float>(i) * 0.5f);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.GetFloat(keys[i++ & (kKeys - 1)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFloat);

// A string literal key, as scripts write it: the lookup must not build a std::string.
void BM_GetIntLiteralKey(benchmark::State& state) {
    gc::SettingsStore s;
    s.SetInt("levelCount", 12);
    for (auto _ : state) benchmark::DoNotOptimize(s.GetInt("levelCount"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntLiteralKey);

// Changes the value every time so each call really marks the key pending.
void BM_SetInt(benchmark::State& state) {
    gc::SettingsStore s;
    auto keys = Keys(kKeys);
    // All keys exist before the loop, so it measures changing values and not adding keys.
    for (int i = 0; i < kKeys; ++i) s.SetInt(keys[i], 0);
    int v = 0;
    std::size_t i = 0;
    for (auto _ : state) s.SetInt(keys[i++ & (kKeys - 1)], ++v);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

void BM_CommitFrameOneChangedKey(benchmark::State& state) {
    gc::Log::SetEcho(false);
    // Declared before the store so that it is destroyed after it: the store is gone before its
    // directory is removed.
    BenchDir dir;
    gc::SettingsStore s(dir.path);
    auto keys = Keys(kKeys);
    for (int i = 0; i < kKeys; ++i) s.SetInt(keys[i], 0);
    // Writes the 64 starting values outside the timed loop, which leaves "coins" as the only
    // change in each timed commit.
    s.CommitFrame();
    int v = 0;
    for (auto _ : state) {
        s.SetInt("coins", ++v);
        s.CommitFrame();
    }
    state.SetItemsProcessed(state.iterations());
    // Without a file the loop would not have timed any disk transaction, so the result is marked
    // as an error.
    if (!s.IsPersistent()) state.SkipWithError("store did not open a file");
}
BENCHMARK(BM_CommitFrameOneChangedKey);

void BM_CommitFrameNothingChanged(benchmark::State& state) {
    BenchDir dir;
    gc::SettingsStore s(dir.path);
    s.SetInt("coins", 1);
    // Flushes the one change, so the commits in the loop find nothing pending.
    s.CommitFrame();
    for (auto _ : state) s.CommitFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitFrameNothingChanged);

}  // namespace
