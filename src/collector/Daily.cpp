/*
 * Checks one submitted daily result and derives the name and score that a board shows for it. The
 * checks run from cheap to costly: body size, date, JSON shape, single fields, the replay's
 * header, and last every line of the replay. The day in the date argument picks the challenge,
 * whose seed the replay must carry. The first failure returns its reason, and the result is filled
 * in only after the last check.
 */
#include "collector/Daily.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "collector/Batch.h"
#include "game/level/DailyChallenge.h"

namespace gc::collector {
namespace {

using json = nlohmann::json;

struct TooDeep {};

// Accepts the same names as the check in Batch.cpp, and the two refusals share their wording, so
// change both together.
bool IsBuild(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '+' || c == '-'))
            return false;
    return true;
}

// The header's numbers, read before the lines are: a claim of more frames than a day's level can
// take, or another day's seed, is refused without reading further.
std::optional<std::string> CheckHeader(const std::string& replay, unsigned long long seed, int& frames) {
    // Without a newline find returns npos, and the 160 limit then keeps the copy short however
    // long the text is.
    const std::string header = replay.substr(0, std::min<std::size_t>(replay.find('\n'), 160));
    char name[20] = {0};
    unsigned long long s = 0, n = 0;
    int version = 0, w = 0, h = 0, used = 0;
    // %19s leaves room for the terminator in name. %n is not counted in the result, so six means
    // every field was read, and used must equal the header's length or something follows the frame
    // count.
    if (std::sscanf(header.c_str(), "%19s %d seed=%llu width=%d height=%d frames=%llu%n", name, &version, &s, &w, &h,
                    &n, &used) != 6 ||
        std::string(name) != "gatecrash-replay" || static_cast<std::size_t>(used) != header.size())
        return "replay is not a replay (bad header)";
    if (version != 2) return "replay must be format 2";
    // Compared at full width, so the narrowing to int below cannot change the number.
    if (n > static_cast<unsigned long long>(kMaxReplayFrames)) return "replay longer than 36000 frames";
    if (s != seed) return "replay is not a try of this day's challenge";
    frames = static_cast<int>(n);
    return std::nullopt;
}

}  // namespace

bool IsInstallId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Both ends are included: when today is day 20000, days 19970 to 20001 are taken.
std::optional<std::int64_t> DailyDay(const std::string& date, std::int64_t nowUnixMs) {
    const auto day = game::DailyDate::Parse(date);
    if (!day) return std::nullopt;
    // A day has begun somewhere once it is a few hours short of beginning in UTC.
    const std::int64_t today = game::DailyDate::FromUnixSeconds(nowUnixMs / 1000).day;
    if (day->day > today + 1 || day->day < today - kDailyDaysBack) return std::nullopt;
    return day->day;
}

std::optional<std::string> ParseDailySubmission(const std::string& date, std::string_view body,
                                                std::int64_t nowUnixMs, DailySubmission& out) {
    if (body.size() > kMaxDailyBodyBytes) return "body larger than 1 MiB";
    const auto day = DailyDay(date, nowUnixMs);
    if (!day) return "the date must be a day of the last 30, YYYY-MM-DD";
    json doc;
    try {
        doc = json::parse(body.begin(), body.end(), [](int depth, json::parse_event_t, json&) {
            // The result object is reported at depth 0 and its fields at 1. An empty array as a
            // field still passes here and is refused by that field's type check.
            if (depth > 1) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        return "JSON nested deeper than a result";
    } catch (const json::exception&) {
        return "body is not valid JSON";
    }
    if (!doc.is_object()) return "body is not a JSON object";
    static const char* kFields[] = {"install", "build", "platform", "won", "frames", "percent", "replay"};
    // The right count together with every name present rules out an unknown field. It also matters
    // for the lookups below, as operator[] on this non-const object would insert a null for a
    // missing key.
    if (doc.size() != std::size(kFields)) return "a result must have exactly install, build, platform, won, frames, percent and replay";
    for (const char* f : kFields)
        if (!doc.contains(f)) return "a result must have exactly install, build, platform, won, frames, percent and replay";
    const json& install = doc["install"];
    if (!install.is_string() || !IsInstallId(install.get_ref<const std::string&>()))
        return "install must be 32 lowercase hex digits";
    const json& build = doc["build"];
    if (!build.is_string() || !IsBuild(build.get_ref<const std::string&>()))
        return "build must be 1 to 32 of A-Z a-z 0-9 . _ + -";
    const json& platform = doc["platform"];
    if (!platform.is_string() || (platform != "desktop" && platform != "web"))
        return "platform must be \"desktop\" or \"web\"";
    if (!doc["won"].is_boolean()) return "won must be true or false";
    const json& frames = doc["frames"];
    // The unsigned type rules out negatives and fractions, and the limit makes the later casts to
    // int exact.
    if (!frames.is_number_unsigned() || frames.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxReplayFrames))
        return "frames must be an integer from 0 to 36000";
    const json& percent = doc["percent"];
    if (!percent.is_number() || !std::isfinite(percent.get<double>()) || percent.get<double>() < 0 ||
        percent.get<double>() > 100)
        return "percent must be a number from 0 to 100";
    const json& replay = doc["replay"];
    if (!replay.is_string()) return "replay must be a string";
    // A reference into doc, which avoids a second copy of a long text while it is being checked.
    const std::string& text = replay.get_ref<const std::string&>();
    // Still needed after the body's limit, which allows 4096 bytes more for the other fields.
    if (text.size() > kMaxReplayBytes) return "replay larger than 1 MiB";

    int replayFrames = 0;
    // The seed comes from the day already checked, so a replay of another day's challenge fails in
    // CheckHeader.
    const game::DailyChallenge c = game::DailyFor(game::DailyDate{*day});
    if (auto why = CheckHeader(text, c.seed, replayFrames)) return why;
    // CheckHeader has set replayFrames by now, so this compares the claim with the header's count
    // before the costly parse of every line.
    if (static_cast<int>(frames.get<std::uint64_t>()) > replayFrames) return "frames is more than the replay holds";
    // Every line, with the reader the fuzzer keeps at: nothing malformed reaches a re-play.
    ReplayFeed feed;
    std::string err;
    if (!feed.Parse(text, "", &err)) return "replay" + err.substr(std::string("replay ").size());

    out.date = game::DailyDate{*day}.Text();
    out.install = install.get<std::string>();
    out.build = build.get<std::string>();
    out.platform = platform.get<std::string>();
    out.won = doc["won"].get<bool>();
    out.frames = static_cast<int>(frames.get<std::uint64_t>());
    // A win counts as 100 whatever percent was sent.
    out.percent = out.won ? 100.0 : percent.get<double>();
    out.replay = text;
    return std::nullopt;
}

// There are 32 x 32 x 100 = 102400 names, so two installs can share one and a name must not serve
// as a key. Reordering or resizing either list renames existing players.
std::string PlayerName(const std::string& install) {
    static const char* kAdjectives[] = {
        "Swift", "Brave", "Clever", "Lucky", "Mighty", "Quiet", "Bold", "Bright", "Calm", "Daring", "Eager",
        "Fierce", "Gentle", "Happy", "Jolly", "Keen", "Lively", "Merry", "Nimble", "Proud", "Quick", "Rapid",
        "Sharp", "Steady", "Sunny", "Tough", "Witty", "Zesty", "Cosmic", "Golden", "Silver", "Crimson"};
    static const char* kAnimals[] = {
        "Fox", "Otter", "Falcon", "Panda", "Tiger", "Wolf", "Hawk", "Lynx", "Badger", "Beaver", "Bison", "Cobra",
        "Crane", "Eagle", "Gecko", "Heron", "Ibex", "Koala", "Lemur", "Moose", "Newt", "Orca", "Owl", "Puma",
        "Raven", "Seal", "Shark", "Sloth", "Viper", "Whale", "Yak", "Zebra"};
    // FNV-1a of the id: the same name on every board, from every collector.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : install) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    const std::size_t a = std::size(kAdjectives), b = std::size(kAnimals);
    // Each part uses what the one before left of the hash. If h were 5000, 5000 % 32 = 8 gives
    // Calm, 156 % 32 = 28 gives Viper and 5000 / 1024 = 4 gives the number: "Calm Viper 4".
    return std::string(kAdjectives[h % a]) + " " + kAnimals[(h / a) % b] + " " + std::to_string((h / (a * b)) % 100);
}

// A loss ignores frames and scores from 999900000 to 1000000000, far above the 36000 frames a win
// can have. A loss at 42.5 percent scores 1000000000 - 42500 = 999957500.
std::int64_t DailyScore(bool won, int frames, double percent) {
    if (won) return frames;
    return 1000000000LL - static_cast<std::int64_t>(std::llround(percent * 1000.0));
}

}  // namespace gc::collector
