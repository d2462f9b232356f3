#pragma once
// The daily challenge: one level a day, the same for every player. A UTC date gives a seed, and
// the seed a level number and a fixed loadout of upgrades, with integer arithmetic only, so every
// build (desktop, browser, the service that re-plays results) derives the same day.
//
// The challenge is played on a store of its own; the records kept there (each day's best try,
// the best try's input, the streak of days played) are DailyRecords.
#include <cstdint>
#include <optional>
#include <string>

#include "game/state/levels.h"

namespace game {

// A calendar date, as days since 1970-01-01 (UTC).
struct DailyDate {
    long long day = 0;
    // "YYYY-MM-DD" of a real date from 2000-01-01 to 9999-12-31; nullopt otherwise.
    static std::optional<DailyDate> Parse(const std::string& text);
    static DailyDate FromUnixSeconds(long long seconds);
    std::string Text() const;
};

struct DailyChallenge {
    DailyDate date;
    unsigned long long seed = 0;  // the random generator's seed for every try of the day
    int level = 0;                // the level number played
    // Upgrades bought before the level, as the shop would have applied them.
    int armor = 0, power = 0, stamina = 0;
    bool boss() const { return IsBossLevel(level); }
};

DailyChallenge DailyFor(DailyDate date);

// Writes the game's keys a try starts from into the bound store: the level, its power and boss,
// no coins, and the loadout's prices, counts and values exactly as that many purchases leave them.
void ApplyDailyKeys(const DailyChallenge& c);

// How a try ended. A win ranks by fewer frames; any win ranks above every loss; a loss ranks by
// the larger percentage of the level done.
struct DailyResult {
    bool won = false;
    int frames = 0;        // from the tap that started the level to the last block's end
    float percent = 0;     // of a loss
    // True when this result ranks above `other`.
    bool Beats(const DailyResult& other) const;
};

// The records of the daily store (keys "daily.*" of the bound store).
class DailyRecords {
public:
    static constexpr const char* kBestDate = "daily.best.date";  // the day the best below belongs to
    static constexpr const char* kBestWon = "daily.best.won";
    static constexpr const char* kBestFrames = "daily.best.frames";
    static constexpr const char* kBestPercent = "daily.best.percent";
    static constexpr const char* kBestReplay = "daily.best.replay";  // replay text, format 2
    static constexpr const char* kTries = "daily.tries";             // tries of that day
    static constexpr const char* kLastDay = "daily.lastDay";         // last day counted in the streak
    static constexpr const char* kStreak = "daily.streak";
    static constexpr const char* kBestStreak = "daily.bestStreak";

    // A try of `date`'s challenge begun on `today`: counts a try of the day and, when it is
    // today's challenge, the day in the streak (one more after yesterday, else a new streak of 1).
    static void NoteTry(DailyDate date, DailyDate today);
    // A decided try; keeps it with its input when it beats the day's best. True when kept.
    static bool NoteResult(DailyDate date, const DailyResult& r, const std::string& replayText);
    // The day's best, if a try of that day was decided.
    static std::optional<DailyResult> Best(DailyDate date);
    static int Tries(DailyDate date);
    // Days in a row up to today (0 once a day has been missed) and the longest run ever.
    static int Streak(DailyDate today);
    static int BestStreak();
};

}  // namespace game
