#pragma once
// The error guard: whatever a script's callback or sequence step throws is caught where it was
// raised and logged as one line, `error: <object path> / <Script>.<entry>: <what>`, and the frame
// goes on. It keeps no state, so every part of the engine uses it directly.
#include <exception>

namespace gc {

class Component;

void ReportScriptError(Component* c, const char* entry, const char* what);

// Runs `fn` for a component, logging and swallowing whatever it throws.
template <class F>
void Guarded(Component* c, const char* entry, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportScriptError(c, entry, e.what());
    } catch (...) {
        ReportScriptError(c, entry, "unknown error");
    }
}

}  // namespace gc
