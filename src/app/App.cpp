#include "app/App.h"

#include "platform/core/Engine.h"

namespace gc {
int RunApp(int, char**) {
    Engine engine;
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    return 0;
}
}  // namespace gc
