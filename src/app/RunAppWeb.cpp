// The browser's loop: the page's animation frames drive the app, one game frame each, and the
// page asks the engine about its state by name (tests, the page's own UI). Under node, with no
// page, a run is the same plain loop as on the desktop.
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

#include "app/App.h"
#include "app/MemoryUse.h"
#include "app/Window.h"
#include "platform/core/Engine.h"
#include "platform/data/StateQuery.h"

namespace gc {
namespace {

App* running = nullptr;
bool hidden = false;

EM_JS(int, gc_page_present, (), { return typeof document !== 'undefined' ? 1 : 0; });
// Times in ms, by performance.now(): callMs the whole frame call into the game, engineMs the
// engine's frame within it (the game and its drawing commands), drawMs the drawing commands
// within that (ours and WebGL's).
EM_JS(void, gc_page_frame_done, (double frame, double callMs, double engineMs, double drawMs), {
    if (Module.gcFrameDone) Module.gcFrameDone(frame, {callMs, engineMs, drawMs});
});
EM_JS(void, gc_page_ended, (int code), {
    if (Module.gcEnded) Module.gcEnded(code);
});

void Step(void*) {
    if (!running || hidden) return;  // a hidden page advances nothing
    const double t0 = emscripten_get_now();
    if (running->Frame()) {
        gc_page_frame_done(static_cast<double>(running->frame()), emscripten_get_now() - t0, running->frameMs(),
                           running->drawMs());
        return;
    }
    emscripten_cancel_main_loop();
    const int code = running->Stop();
    running = nullptr;
    gc_page_ended(code);
}

// The engine's answer to a query (platform/data/StateQuery.h), with what only the app knows:
// "memory":true (the heap and the wasm memory in MB) and "picture", where the picture lies in
// the canvas: [x, y, width, height], origin bottom-left.
nlohmann::json Query(Engine& engine, const Letterbox& box, const nlohmann::json& q) {
    nlohmann::json out = QueryState(engine, q);
    if (q.value("memory", false)) {
        const MemoryUse m = SampleMemoryUse();
        out["memory"] = {{"heapMb", m.heapMb}, {"wasmMb", m.ownRssMb}};
    }
    out["picture"] = {box.x, box.y, box.width, box.height};
    return out;
}

}  // namespace

int RunApp(int argc, char** argv) {
    static App app;
    if (auto code = app.Start(argc, argv)) return *code;
    if (!gc_page_present()) {
        while (app.Frame()) {
        }
        return app.Stop();
    }
    running = &app;
    // Never returns: the browser calls Step once per animation frame.
    emscripten_set_main_loop_arg(Step, nullptr, 0, 1);
    return 0;
}

}  // namespace gc

extern "C" {

// The JSON answer to a JSON query (see Query); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gc_web_state(const char* query) {
    static std::string answer;
    if (!gc::running) return "{}";
    nlohmann::json q = nlohmann::json::parse(query, nullptr, false);
    if (q.is_discarded() || !q.is_object()) q = nlohmann::json::object();
    answer = gc::Query(gc::running->engine(), gc::running->window().letterbox(), q).dump();
    return answer.c_str();
}

// A hidden page gets no animation frames; the app learns at once, not from the events it
// would find only when frames come again.
EMSCRIPTEN_KEEPALIVE void gc_web_set_hidden(int on) {
    gc::hidden = on != 0;
    if (gc::running) gc::running->SetAway(gc::hidden);
}

// pagehide: the last chance to hand unsent events to the browser (sendBeacon).
EMSCRIPTEN_KEEPALIVE void gc_web_page_leaving() {
    if (gc::running) gc::running->PageLeaving();
}

// The canvas's pixel size and the safe-area insets the picture keeps clear of, in pixels.
EMSCRIPTEN_KEEPALIVE void gc_web_resize(int width, int height, int insetX, int insetY) {
    if (!gc::running) return;
    gc::running->window().SetInsets(insetX, insetY);
    gc::running->window().Resize(width, height);
}
}
