#pragma once
// The application: command line, engine set-up, the window or headless loop.
namespace gc {
int RunApp(int argc, char** argv);
}  // namespace gc
