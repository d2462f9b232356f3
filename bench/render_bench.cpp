// Frame cost of the renderer on a busy scene: 2,000 lit cubes, labels on 100 of them and a full
// UI (40 rects, 20 texts), at the default window and the reference resolution, with and without
// 4x MSAA. glFinish is inside the timed loop so the GPU (llvmpipe here) work is counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

namespace {

using namespace gc;
using namespace gc::render;

// The static initialiser runs once, on the first call, and both benchmarks share its result. A
// failure is remembered too: later calls return null without trying again. The context is never
// deleted and lasts until the process ends.
GlContext* Context() {
    static GlContext* context = [] {
        // Has to come before the context is created. The final 0 keeps a value that the
        // environment already sets.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        auto* c = new GlContext;
        std::string error;
        if (!c->CreateOffscreen(540, 960, &error)) {
            delete c;
            return static_cast<GlContext*>(nullptr);
        }
        return c;
    }();
    return context;
}

// Builds everything from loop indexes, with no random numbers, so each run draws the same scene
// and only the size differs between the variants.
RenderFrame BusyFrame(int width, int height) {
    RenderFrame f;
    f.width = width;
    f.height = height;
    f.cameraPosition = {0, 9, -14};
    f.cameraForward = Vec3{0, -0.45f, 1}.Normalized();
    f.view = Mat4::LookToLH(f.cameraPosition, f.cameraForward, f.cameraUp);
    f.proj = Mat4::PerspectiveLH(60, float(width) / height, 0.3f, 300);
    f.clearTop = Color::Hex(0x7EC8F0);
    f.clearBottom = Color::Hex(0xF4E6C8);
    const uint32_t colours[] = {0xFF5A5A, 0xFFB43C, 0x4CD964, 0x5AC8FA, 0xAF52DE};
    for (int i = 0; i < 2000; ++i) {
        // 20 columns by 100 rows, with heights cycling through four levels. Cube 47 is column 7,
        // row 2, which puts it at x -2.5, y 2.3, z 3.6.
        int col = i % 20, row = i / 20;
        Vec3 p{-9.5f + col, 0.5f + (row % 4) * 0.9f, 2.0f + row * 0.8f};
        f.meshes.push_back({MeshKind::Box,
                            Mat4::TRS(p, Quat::Euler(0, float(i * 7 % 90), 0), {0.8f, 0.8f, 0.8f}),
                            Color::Hex(colours[i % 5]), 0});
        // True once per row, which gives the 100 labels.
        if (i % 20 == 7)
            f.texts.push_back(
                {p + Vec3{0, 0.8f, 0}, std::to_string(i), 0.5f, Color::White(), true, {}});
    }
    // The UI is laid out in 540x960 units and scaled from there. At 1080x1920 both factors are 2,
    // so a corner radius of 12 becomes 24.
    const float sx = width / 540.0f, sy = height / 960.0f;
    for (int i = 0; i < 40; ++i) {
        // Five columns and eight rows: rect 7 is column 2, row 1, at (220, 280) before scaling.
        UiRect r{(10 + (i % 5) * 105) * sx, (200 + (i / 5) * 80) * sy, 95 * sx, 60 * sy,
                 Color(0, 0, 0, 0.3f)};
        r.cornerRadius = 12 * sx;
        if (i % 4 == 1) r.fill = FillMethod::Horizontal, r.fillAmount = 0.6f;
        if (i % 4 == 3) r.outline = Color::White(), r.outlineWidth = 3 * sx;
        // Every index with i % 8 == 5 also has i % 4 == 1, so all five circles are partly filled
        // ones.
        f.ui.push_back({i % 8 == 5 ? UiCommand::Circle : UiCommand::Rect, r, {}});
    }
    for (int i = 0; i < 20; ++i) {
        // Four columns and five rows. The last row ends at 40 + 4 * 30 + 28 = 188, so the texts
        // stay clear of the rects, which start at 200.
        UiText t{(10 + (i % 4) * 130) * sx,
                 (40 + (i / 4) * 30) * sy,
                 120 * sx,
                 28 * sy,
                 "SCORE " + std::to_string(i * 137),
                 24 * sy,
                 Color::White(),
                 TextAlign::Center,
                 i % 2 == 0};
        f.ui.push_back({UiCommand::Text, {}, t});
    }
    return f;
}

void BM_RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
    const int samples = static_cast<int>(state.range(1));
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Renderer renderer;
    if (!renderer.Init(width, height, RenderOutput::Offscreen, samples)) {
        state.SkipWithError("renderer init failed");
        return;
    }
    RenderFrame frame = BusyFrame(width, height);
    for (auto _ : state) {
        renderer.Draw(frame);
        glFinish();
    }
    state.counters["drawCalls"] = renderer.Stats().drawCalls;
    // kIsRate divides the iteration count by the elapsed time, and UseRealTime below makes that
    // wall-clock time.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.Shutdown();
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"width", "msaa"})
    ->Args({540, 4})
    ->Args({540, 0})
    ->Args({1080, 4})
    ->Args({1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Reading the frame back, as screenshots and tests do.
void BM_ReadPixels(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Renderer renderer;
    renderer.Init(540, 960);
    // Drawn once before the loop, so the loop times reading back and not drawing.
    renderer.Draw(BusyFrame(540, 960));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The buffer lives outside the loop, so its storage can be reused from one read to the next.
    for (auto _ : state) benchmark::DoNotOptimize(renderer.ReadPixels(rgba, w, h));
    renderer.Shutdown();
}
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
