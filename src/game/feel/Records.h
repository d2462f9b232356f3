#pragma once
// What the player has achieved, kept app-wide (AppKeys.h): best level, bosses beaten, coins
// earned, the longest win streak and the fastest boss fight. RecordBook keeps the rules; the
// Records script watches the game for the moments that feed it and shows the "new record"
// badge on the win panel.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiText.h"

namespace game {

struct RecordValues {
    int bestLevel = 0;
    int bossesBeaten = 0;
    int coinsEarned = 0;
    int longestStreak = 0;
    int streak = 0;
    float fastestBoss = 0;  // seconds; 0 while no boss has been beaten
    int fastestBossLevel = 0;
};

// The records' rules over the stored keys. Each call returns the records it broke, as the
// badge names them ("FASTEST BOSS", "WIN STREAK").
class RecordBook {
public:
    static RecordValues Read();
    static void LevelStarted(int level);
    // A level won; `bossSeconds` is the fight's length on a boss level, < 0 on another level.
    static std::vector<std::string> LevelWon(int level, float bossSeconds);
    static void LevelFailed();
    static void CoinsGained(int coins);
    // "1:05.3": minutes, seconds and tenths.
    static std::string FightTime(float seconds);
    // A streak is only worth a badge from this many wins on.
    static constexpr int kStreakWorthABadge = 3;
};

class Records : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Records";
    static inline gc::Instance<Records> instance;

    gc::Ref<gc::GameObject> badge;  // the win panel's "NEW RECORD" badge, shown when one breaks
    gc::Ref<gc::UiText> badgeText;  // what was broken

    void Fields(gc::FieldVisitor& v) override {
        v("badge", badge);
        v("badgeText", badgeText);
    }
    void OnCreate() override { instance = this; }
    void OnLateFrame() override;

    // The records broken by the last win (empty once the next level starts).
    const std::vector<std::string>& lastBroken() const { return broken_; }

private:
    bool seen_ = false;  // the first frame only takes in where things stand
    int coins_ = 0;
    bool running_ = false, won_ = false, failed_ = false, bossDown_ = false, bossSeen_ = false;
    int level_ = 0;
    double fightSeconds_ = 0;  // time played in this level, pauses left out
    float bossSeconds_ = -1;
    std::vector<std::string> broken_;
};

}  // namespace game
