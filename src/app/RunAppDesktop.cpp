/*
 * Runs frames until one reports the end; Stop gives the code.
 */
#include "app/App.h"

namespace gc {

int RunApp(int argc, char** argv) {
    App app;
    if (auto code = app.Start(argc, argv)) return *code;
    while (app.Frame()) {
    }
    return app.Stop();
}

}  // namespace gc
