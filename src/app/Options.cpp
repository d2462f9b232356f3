#include "app/Options.h"

#include "app/AutoplayPolicy.h"
#include "app/TextFile.h"
#include "platform/net/EventUploader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "game/level/DailyChallenge.h"
#include "game/state/stored_progress.h"

namespace gc {

namespace {
// A refusal is one line, even when the value it quotes holds line breaks or control bytes.
std::string OneLine(const std::string& s) { return EscapeControls(s); }

// A file the run writes at the end: refused at once when it could not be written there, not
// after the whole run. The file goes to <path>.tmp first and is renamed, so the folder must
// take new files; a path that is a folder can never be renamed onto.
const CLI::Validator kOutputFile(
    [](std::string& path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path dir = fs::path(path).parent_path();
        if (path.empty() || (!dir.empty() && !fs::is_directory(dir, ec)))
            return "cannot write " + path + ": no folder " + (dir.empty() ? path : dir.string());
        if (fs::is_directory(path, ec)) return "cannot write " + path + ": it is a folder";
        // A device, a pipe or a socket: renaming onto it would replace the node, writing into
        // it may block for ever or fail only at the end.
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return "cannot write " + path + ": not a regular file";
        // A file made and removed again: permission bits say nothing to root, a read-only
        // mount or a full disk says no only to a real write.
        std::string probe = (dir.empty() ? fs::path(".") : dir).string() + "/.gatecrash-probe-XXXXXX";
        const int fd = mkstemp(probe.data());
        if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(probe.c_str());
        return std::string();
    },
    "FILE");

// A whole number written in decimal that fits 64 bits: CLI11 would read "0x10" as 16 and "010"
// as 8, and wrap longer numbers around.
const CLI::Validator kWhole(
    [](std::string& text) {
        const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return "'" + text + "' is not a whole number";
        // Leading zeros are decimal too, not octal.
        const size_t zeros = std::min(digits.find_first_not_of('0'), digits.size() - 1);
        text = (text[0] == '-' ? "-" : "") + digits.substr(zeros);
        errno = 0;
        std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE) return "'" + text + "' is too large (at most 9223372036854775807)";
        return std::string();
    },
    "");

// CLI11's PositiveNumber and NonNegativeNumber print their bound as a 300-digit double.
const CLI::Range kPositive(1LL, LLONG_MAX);
const CLI::Range kNonNegative(0LL, LLONG_MAX);

// A seed is a whole number of 64 bits; CLI11 would take "-1" or a number too large as well.
const CLI::Validator kSeed(
    [](std::string& text) {
        // strtoull turns "-1" into the largest 64-bit value without an error, so the digit test is
        // what refuses signs and spaces; ERANGE catches numbers that are too long.
        errno = 0;
        char* end = nullptr;
        std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE)
            return "'" + text + "' is not a seed (a whole number from 0 to 18446744073709551615)";
        return std::string();
    },
    "SEED");

// The same file by name or, where both exist, by device and inode (a hard link, another name
// of the folder).
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    if (!ea && !eb && ca == cb) return true;
    struct stat x {}, y {};
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// An output written over one of the store's own files would destroy the save it describes; one
// over an input of the run, or two outputs onto one file, would leave one of them. The frame
// report's descriptor is held against the store's files too.
std::string CheckOutputs(const AppOptions& o) {
    namespace fs = std::filesystem;
    const fs::path dir = ResolveDataDir(o);
    std::vector<std::string> store;  // the game's and the daily challenge's
    for (const fs::path& folder : {dir, dir / "daily"})
        for (const char* base : {"settings.sqlite", "events.sqlite"})
            for (const char* suffix : {"", "-wal", "-shm"})
                store.push_back((folder / (std::string(base) + suffix)).string());
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--dump-state", &o.dumpState}, {"--screenshot", &o.screenshot}, {"--record", &o.record},
        {"--record-video", &o.recordVideo}};
    const std::pair<const char*, const std::string*> inputs[] = {
        {"--replay", &o.replay}, {"--input", &o.input}, {"--scene", &o.scene}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const auto [flag, path] = outputs[i];
        if (path->empty()) continue;
        for (const std::string& file : store)
            if (SameFile(*path, file)) return std::string(flag) + ": " + *path + " is a file of the game's store";
        for (const auto& [inFlag, in] : inputs)
            if (!in->empty() && SameFile(*path, *in))
                return std::string(flag) + ": " + *path + " is the file of " + inFlag;
        for (size_t j = 0; j < i; ++j)
            if (!outputs[j].second->empty() && SameFile(*path, *outputs[j].second))
                return std::string(flag) + ": " + *path + " is the file of " + outputs[j].first + " too";
    }
    if (o.frameReportFd >= 0) {
        struct stat fd {}, st {};
        if (fstat(o.frameReportFd, &fd) == 0)
            for (const std::string& file : store)
                if (stat(file.c_str(), &st) == 0 && st.st_dev == fd.st_dev && st.st_ino == fd.st_ino)
                    return "--frame-report-fd: " + std::to_string(o.frameReportFd) + " is open on " + file +
                           ", a file of the game's store";
    }
    return std::string();
}

// Splits at the first '=' and then at the first ':' after it, so a value may hold both:
// "a=string:b=c:d" gives key a, type string and value "b=c:d". The value stays text; the numeric
// conversions only test it. A string may be empty, a key may not.
bool ParseStored(const std::string& text, StoredValue& out, std::string& err) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        err = "--set expects KEY=TYPE:VALUE, got '" + text + "'";
        return false;
    }
    out.key = text.substr(0, eq);
    std::string rest = text.substr(eq + 1);
    size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        err = "--set " + out.key + ": the value needs a type, int:, float: or string:";
        return false;
    }
    out.type = rest.substr(0, colon);
    out.value = rest.substr(colon + 1);
    try {
        size_t used = 0;
        if (out.type == "int") {
            long long v = std::stoll(out.value, &used);
            // The used count refuses "12abc". The throw joins stoll's own exceptions in the one
            // handler below, so every bad number gets the same message.
            if (used != out.value.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("");
        } else if (out.type == "float") {
            // strtof, not stof: stof refuses denormals (ERANGE), which are valid floats. A value
            // too large for a float overflows to infinity and is refused.
            const char* begin = out.value.c_str();
            char* end = nullptr;
            // ERANGE is reported for results that are too small as well as too large, so the
            // result decides: 1e-40 is a denormal and passes, 1e-50 becomes 0 and 1e39 becomes
            // infinity, and both are refused. strtof skips leading spaces, hence the isspace test.
            errno = 0;
            float v = std::strtof(begin, &end);
            used = static_cast<size_t>(end - begin);
            if (out.value.empty() || used != out.value.size() || std::isspace(static_cast<unsigned char>(out.value[0])) ||
                (errno == ERANGE && (std::isinf(v) || v == 0.0f)))
                throw std::invalid_argument("");
        } else if (out.type != "string") {
            err = "--set " + out.key + ": unknown type '" + out.type + "' (int, float or string)";
            return false;
        }
    } catch (const std::exception&) {
        err = "--set " + out.key + ": '" + out.value + "' is not a valid " + out.type;
        return false;
    }
    return true;
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Gatecrash: a portrait arcade lane shooter.", "gatecrash"};
    app.set_version_flag("--version", std::string("gatecrash ") + GATECRASH_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window or sound device");
    app.add_option("--frames", o.frames, "Run this many frames, then quit")->check(kWhole)->check(kPositive);
    app.add_option("--seed", o.seed, "Seed of the random generator")->check(kSeed);
    app.add_option("--data-dir", o.dataDir, "Folder of the stored settings and events");
    app.add_option("--scene", o.scene, "Start in this scene: a build index or a scene file");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of a frame (offscreen when headless)")
        ->check(kOutputFile);
    app.add_option("--screenshot-frame", o.screenshotFrame, "Frame of the screenshot (default: the last)")
        ->check(kWhole)->check(kNonNegative);
    auto* width = app.add_option("--width", o.width, "Window width in pixels")->check(kWhole)->check(CLI::Range(64, 8192));
    auto* height = app.add_option("--height", o.height, "Window height in pixels")->check(kWhole)->check(CLI::Range(64, 8192));
    app.add_flag("--mute", o.mute, "Open no sound device");
    app.add_option("--record", o.record, "Write every frame's input and keys to this replay file")->check(kOutputFile);
    app.add_option("--record-video", o.recordVideo, "Record the run as an MP4 clip (with its sound unless muted)")
        ->check(kOutputFile);
    app.add_option("--video-fps", o.videoFps, "Frame rate of --record-video (default 30)")->check(kWhole)->check(CLI::Range(1, 120));
    app.add_option("--replay", o.replay, "Feed input from this replay file")->check(CLI::ExistingFile);
    app.add_flag("--bench", o.bench, "Print frame timings at the end");
    app.add_flag("--bench-floor", o.benchFloor,
                 "With --bench: draw each frame as only a clear and one full-screen quad, through the "
                 "same window or offscreen context (the least a frame costs the rasteriser); the game does not run");
    app.add_flag("--autoplay{none-buyer}", o.autoplayPolicy,
                 "Let the built-in bot play; =POLICY picks how it shops: none-buyer (default: it never "
                 "buys), greedy, power-first, cheapest");
    app.add_option("--autoplay-levels", o.autoplayLevels, "With --autoplay: quit once this many levels are won")
        ->check(kWhole)->check(kPositive);
    app.add_option("--autoplay-tries", o.autoplayTries,
                   "With --autoplay: quit after this many lost tries of one level")->check(kWhole)->check(kPositive);
    app.add_option("--autoplay-settle", o.autoplaySettle,
                   "With --autoplay: seconds from the win panel opening to tapping next (default 2; 0: at once)")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_flag("--autoplay-human", o.autoplayHuman,
                 "With --autoplay: play like a person, reacting about 0.25 s late, aiming and steering "
                 "imprecisely (seeded by --seed)");
    app.add_option("--autoplay-dumps", o.autoplayDumps,
                   "With --autoplay: write a state dump to this folder whenever a level is ready, "
                   "started, won or lost")->check(CLI::ExistingDirectory);
    auto* daily = app.add_option("--daily", o.dailyDate,
                                 "Play the daily challenge of this UTC date, YYYY-MM-DD (default: today), on a "
                                 "store of its own")
                      ->expected(0, 1);
    app.add_option("--analytics-url", o.analyticsUrl,
                   "Send level statistics to the collector at this http(s) address (this run; else the "
                   "stored app.analyticsUrl), if the player agrees")
        ->check(CLI::Validator(
            [](std::string& url) {
                return EventUploader::IsCollectorUrl(url) ? std::string()
                                                          : "'" + url + "' is not an http:// or https:// address";
            },
            "URL"));
    std::string consent;
    app.add_option("--analytics-consent", consent,
                   "Answer the question about sharing level statistics, as the player would (stored)")
        ->check(CLI::IsMember({"yes", "no"}));
    auto* dbg = "Debugging and test runs";
    app.add_option("--today", o.today, "Count this UTC date, YYYY-MM-DD, as today (the daily streak)")->group(dbg);
    app.add_option("--input", o.input, "Feed input from a hand-written input script")
        ->check(CLI::ExistingFile)->group(dbg);
    app.add_option("--dump-state", o.dumpState, "Write the whole state as JSON to this file")
        ->check(kOutputFile)->group(dbg);
    app.add_option("--dump-frame", o.dumpFrames, "Frame(s) to dump (repeatable; default: the last)")
        ->check(kWhole)->check(kNonNegative)->group(dbg);
    int level = 0;
    app.add_option("--level", level, "Start at level N, with the level power and boss a player has there")
        ->check(kWhole)->check(CLI::Range(1, 1000000));
    std::vector<std::string> sets;
    app.add_option("--set", sets, "Store KEY=TYPE:VALUE before the first frame (repeatable)")->group(dbg);
    app.add_option("--frame-report-fd", o.frameReportFd,
                   "Write each finished frame's number to this open file descriptor (for the kill soak)")
        ->check(CLI::Validator(
            [](std::string& text) {
                char* end = nullptr;
                errno = 0;
                long fd = std::strtol(text.c_str(), &end, 10);
                if (text.empty() || *end || errno || fd < 0 || fd > INT_MAX || fcntl(static_cast<int>(fd), F_GETFD) < 0)
                    return "'" + text + "' is not an open file descriptor";
                if ((fcntl(static_cast<int>(fd), F_GETFL) & O_ACCMODE) == O_RDONLY)
                    return "'" + text + "' is not open for writing";
                return std::string();
            },
            "FD"))
        ->group(dbg);
    app.add_option("--quit-on-log", o.quitOnLog, "Quit at the end of the frame that logs this line")->group(dbg);
    app.add_flag("--verbose", o.verbose, "Show every log line, not only warnings and errors")->group(dbg);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("gatecrash %s\n", GATECRASH_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        if (auto nl = msg.find('\n'); nl != std::string::npos) msg.resize(nl);
        std::fprintf(stderr, "gatecrash: %s\n", msg.c_str());
        return 2;
    }
    if (app.count("--data-dir") && o.dataDir.empty()) {
        // An empty name would otherwise fall back to the real save in the home folder.
        std::fprintf(stderr, "gatecrash: --data-dir: the folder name is empty\n");
        return 2;
    }
    if (app.count("--scene") && o.scene.empty()) {
        std::fprintf(stderr, "gatecrash: --scene: the scene name is empty\n");
        return 2;
    }
    if (std::string err = CheckOutputs(o); !err.empty()) {
        std::fprintf(stderr, "gatecrash: %s\n", OneLine(err).c_str());
        return 2;
    }
    if (o.replay.size() && o.input.size()) {
        std::fprintf(stderr, "gatecrash: --replay and --input cannot be used together\n");
        return 2;
    }
    o.sizeGiven = width->count() > 0 || height->count() > 0;
    o.daily = daily->count() > 0;
    if (!o.today.empty() && !game::DailyDate::Parse(o.today)) {
        std::fprintf(stderr, "gatecrash: --today: '%s' is not a date (YYYY-MM-DD)\n", OneLine(o.today).c_str());
        return 2;
    }
    if (o.today.empty()) o.today = UtcToday();
    if (o.daily) {
        if (o.dailyDate.empty()) o.dailyDate = o.today;
        if (!game::DailyDate::Parse(o.dailyDate)) {
            std::fprintf(stderr, "gatecrash: --daily: '%s' is not a date (YYYY-MM-DD, from 2000-01-01)\n",
                         OneLine(o.dailyDate).c_str());
            return 2;
        }
        // The day's challenge sets its own level, store and scene.
        for (const char* flag : {"--scene", "--level", "--set", "--seed"})
            if (app.count(flag)) {
                std::fprintf(stderr, "gatecrash: --daily and %s cannot be used together\n", flag);
                return 2;
            }
    }
    // As play would have left them after N - 1 levels won; a --set of the same key wins.
    if (level > 0) {
        const game::LevelProgress at = game::ProgressAtLevel(level);
        o.set.push_back({std::string(game::key::kLevelCount), "int", std::to_string(at.levelCount)});
        o.set.push_back({std::string(game::key::kLevelPower), "int", std::to_string(at.levelPower)});
        o.set.push_back({std::string(game::key::kBoss), "int", std::to_string(at.boss)});
        // Level 1's blocks seed the bullet damage; later levels may have none that do.
        o.defaults.push_back({"Damage", "float", "1.0"});
    }
    o.autoplay = !o.autoplayPolicy.empty();
    if (o.autoplay && !autoplay::ParseShopPolicy(o.autoplayPolicy)) {
        std::string names;
        for (const auto& n : autoplay::ShopPolicyNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "gatecrash: --autoplay: unknown policy '%s' (%s)\n", OneLine(o.autoplayPolicy).c_str(),
                     names.c_str());
        return 2;
    }
    if (!consent.empty()) o.analyticsConsent = consent == "yes" ? EventUploader::kConsentYes : EventUploader::kConsentNo;
    for (auto& s : sets) {
        StoredValue v;
        std::string err;
        if (!ParseStored(s, v, err)) {
            std::fprintf(stderr, "gatecrash: %s\n", OneLine(err).c_str());
            return 2;
        }
        o.set.push_back(v);
    }
    return std::nullopt;
}

std::string UtcToday() {
    return game::DailyDate::FromUnixSeconds(static_cast<long long>(std::time(nullptr))).Text();
}

// A variable that is set but empty counts as unset, since it would otherwise give a path at the
// root such as "/gatecrash". With neither variable the folder is relative to the current one.
// Nothing is created here.
std::string ResolveDataDir(const AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/gatecrash";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/gatecrash";
    return ".gatecrash";
}

}  // namespace gc
