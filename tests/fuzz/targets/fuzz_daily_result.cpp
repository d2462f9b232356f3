// Daily results as the collector receives them: refused with one line, or taken with a replay
// the game's reader loads, of the day's challenge, within the frame and size limits.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/Replay.h"
#include "collector/Daily.h"
#include "game/level/DailyChallenge.h"

using namespace gc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the day in the path (a few near the clock's, and one far off).
    if (size < 1) return 0;
    static const char* kDays[] = {"2027-01-10", "2027-01-09", "2027-01-11", "2026-01-01", "2027-02-30"};
    const std::string date = kDays[data[0] % 5];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::int64_t noon = 1799582400000;  // 2027-01-10T12:00:00Z
    collector::DailySubmission out;
    if (auto why = collector::ParseDailySubmission(date, body, noon, out)) {
        fuzz::Check(!why->empty() && why->find('\n') == std::string::npos, "a refusal is one line: " + *why);
        return 0;
    }
    fuzz::Check(out.replay.size() <= collector::kMaxReplayBytes, "a replay over the size limit was taken");
    ReplayFeed feed;
    std::string err;
    fuzz::Check(feed.Parse(out.replay, "taken", &err), "a taken replay does not load: " + err);
    fuzz::Check(feed.frameCount() <= static_cast<size_t>(collector::kMaxReplayFrames), "too many frames taken");
    fuzz::Check(out.frames >= 0 && static_cast<size_t>(out.frames) <= feed.frameCount(), "frames beyond the replay");
    const auto day = game::DailyDate::Parse(out.date);
    fuzz::Check(day && feed.seed() == game::DailyFor(*day).seed, "a replay of another day was taken");
    fuzz::Check(out.percent >= 0 && out.percent <= 100, "a share out of range was taken");
    fuzz::Check(collector::IsInstallId(out.install), "a bad install id was taken");
    return 0;
}
