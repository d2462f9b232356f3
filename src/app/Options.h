#pragma once
// The command line of the game.
#include <optional>
#include <string>
#include <vector>

namespace gc {

struct StoredValue {
    std::string key;
    std::string type;  // int, float, string
    std::string value;
};

struct AppOptions {
    bool headless = false;
    long long frames = -1;  // -1: until the window closes (or 600 headless)
    unsigned long long seed = 1;
    std::string dataDir;
    std::string scene;  // a build index or a scene file
    std::string screenshot;
    long long screenshotFrame = -1;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --width or --height on the command line
    bool mute = false;
    std::string record;
    std::string recordVideo;
    int videoFps = 30;
    std::string replay;
    std::string input;
    std::string dumpState;
    std::vector<long long> dumpFrames;
    std::vector<StoredValue> set;
    std::vector<StoredValue> defaults;  // stored only where the store has no such key (--level)
    std::string quitOnLog;
    bool verbose = false;  // every log line on standard output, not only warnings and errors
    bool bench = false;
    bool benchFloor = false;  // with bench: each frame only the rasteriser's floor
    bool autoplay = false;
    int frameReportFd = -1;  // writes "<frame>\n" there after every frame ("0" once started)
    std::string autoplayPolicy;  // the bot's shop policy (none-buyer when --autoplay has no value)
    int autoplayLevels = 0;      // quit once this many levels are won (0: never)
    int autoplayTries = 0;       // quit after this many lost tries of one level (0: never)
    double autoplaySettle = 2;   // seconds from the win panel to tapping next
    bool autoplayHuman = false;  // the bot plays with a person's reaction time and imprecision
    std::string autoplayDumps;   // folder for a state dump at each of the bot's moments
    bool daily = false;          // --daily: the day's challenge, on the daily store
    std::string dailyDate;       // YYYY-MM-DD (the UTC date of `today` when --daily has none)
    std::string today;           // the UTC date the run counts as today (--today, else the clock)
    std::string analyticsUrl;    // the collector's base URL for this run
    int analyticsConsent = 0;    // --analytics-consent: 0 none, else the answer, stored in the main save
};

// Today's UTC date, YYYY-MM-DD, from the system clock.
std::string UtcToday();

// Parses argv. Returns an exit code to end with at once (0 after --help/--version, 2 on a bad
// option, with a one-line message on stderr), or nullopt to run.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);

// Where stored settings live: --data-dir, else $XDG_DATA_HOME/gatecrash, else ~/.local/share/gatecrash.
std::string ResolveDataDir(const AppOptions& o);

}  // namespace gc
