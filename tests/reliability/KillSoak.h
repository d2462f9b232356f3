#pragma once
// The kill soak: the game runs headless in a child process on a fresh data directory and
// writes stored settings every frame; the child is killed with SIGKILL at a random frame, and
// the directory is checked the way the next start of the game would meet it.
//
// What a child writes depends on the build: with the game scene in the build (build index 1)
// the real level runs under the built-in bot (--autoplay) and the game's own scripts write;
// with only a showcase scene a scripted writer stands in, writing a few keys together every
// frame and a progression event now and then. Either way the child runs the game's runtime
// (AppRuntime: the store, the event sink, the frame-end commit) and reports each finished frame
// down a pipe, so a kill lands at a known frame without anyone waiting on a clock.
//
// Every settings file a completed frame can leave is known from one uncut run of the same seed
// (the game is deterministic headless), so after a kill the file must hold exactly the state
// of the last reported frame or of the one after it (killed after its commit, before its
// report). An older state is "lost"; a state no frame left is "inconsistent".
#include <string>
#include <vector>

namespace gc::soak {

struct SoakConfig {
    int kills = 100;
    unsigned long long seed = 1;
    int maxFrames = 240;     // kills land in [1, maxFrames]
    std::string writer;      // "game" (the game scene under the bot), "exe" (the same, as the real
                             // gatecrash executable) or "script"
    std::string workDir;     // the data directories go under it
};

struct SoakResult {
    int kills = 0;
    int reopened = 0;    // the file opened, passed integrity_check, and the game started on it
    int consistent = 0;  // the file held a state some completed frame left
    int lost = 0;        // ...but an older one than the last reported frame's
    std::string writer;
    int states = 0;  // how many times the uncut run's settings changed from one frame to the next
    std::vector<std::string> problems;  // one line per kill that failed a check
    std::string Summary() const;
};

SoakResult RunKillSoak(const SoakConfig& cfg);
// True when the build has the game scene (build index 1).
bool BuildHasGame();

}  // namespace gc::soak
