// The storm on the engine: one result line in the peers' format.
//   storm_gatecrash [--frames N] [--bullets N] [--repeat K]
// A run lasts a few milliseconds, so --repeat K runs K fresh, identical storms and reports the
// mean time per frame; every run must end with the same counts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "StormWorld.h"

int main(int argc, char** argv) {
    long long frames = 3000;
    int volley = 5, repeat = 1;
    // The environment is read first, so a command-line option overrides it.
    if (const char* e = std::getenv("STORM_FRAMES")) frames = std::atoll(e);
    if (const char* e = std::getenv("STORM_BULLETS")) volley = std::atoi(e);
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // An option given last without its value fails the i + 1 test and ends up in the usage
        // message.
        if (a == "--frames" && i + 1 < argc) frames = std::atoll(argv[++i]);
        else if (a == "--bullets" && i + 1 < argc) volley = std::atoi(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc) repeat = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--bullets N] [--repeat K]\n", argv[0]);
            return 2;
        }
    }
    // atoi and atoll give 0 for text that does not start with a number, so such values are refused
    // here too.
    if (frames < 1 || volley < 1 || repeat < 1) {
        std::fprintf(stderr, "--frames, --bullets and --repeat must be positive\n");
        return 2;
    }

    gc::storm::StormCounters first;
    long long liveBullets = 0, liveBlocks = 0;
    double secs = 0;
    for (int k = 0; k < repeat; ++k) {
        // Built before the clock starts, so setting up the scene is not timed. It must also be
        // gone before the next one is built: the settings binding is global, and the destructor
        // clears it.
        gc::storm::StormWorld w(volley);
        auto t0 = std::chrono::steady_clock::now();
        for (long long f = 0; f < frames; ++f) w.Frame();
        auto t1 = std::chrono::steady_clock::now();
        secs += std::chrono::duration<double>(t1 - t0).count();
        const auto& c = w.counters();
        if (k == 0) {
            // A copy, because the world and its counters end with this iteration.
            first = c;
            liveBullets = w.liveBullets();
            liveBlocks = w.liveBlocks();
        } else if (c.hits != first.hits || c.destroyed != first.destroyed ||
                   c.timerChecksum != first.timerChecksum || w.liveBullets() != liveBullets) {
            // Later runs are compared with run 0 on hits, destroyed blocks, timer checksum and
            // live bullets; one difference ends the program with code 1.
            std::fprintf(stderr, "run %d differs from run 0: not deterministic\n", k);
            return 1;
        }
    }
    const auto& c = first;
    // Frames over all runs, as counted by the manager: 3000 frames repeated 4 times make 12000.
    double total = static_cast<double>(c.frames) * repeat;
    std::printf("storm-check timers_started=%lld timer_checksum=%lld waves=%lld repeat=%d\n",
                static_cast<long long>(c.timersStarted), static_cast<long long>(c.timerChecksum),
                static_cast<long long>(c.waves), repeat);
    // The counts are those of run 0 and sim_seconds is the mean of one run, while fps and
    // ms_per_frame divide over the frames of all runs.
    std::printf(
        "storm impl=gatecrash bullets_per_volley=%d frames=%lld hits=%lld destroyed=%lld fired=%lld "
        "live_bullets=%lld live_blocks=%lld timers_fired=%lld sim_seconds=%.6f fps=%.1f ms_per_frame=%.5f\n",
        volley, static_cast<long long>(c.frames), static_cast<long long>(c.hits),
        static_cast<long long>(c.destroyed), static_cast<long long>(c.fired), liveBullets, liveBlocks,
        static_cast<long long>(c.timersFired), secs / repeat, total / secs, 1000.0 * secs / total);
    return 0;
}
