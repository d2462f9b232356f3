/*
 * Keeps the player's records in the stored settings and finds the moments that change them. The
 * frame step compares this frame's state with the last one's, so a level start, a win or a failure
 * is acted on once, when it begins, and not on each frame it lasts. Those moments call the record
 * rules, which read the stored values, write the better ones and hand back lines for the badge.
 * The first frame only sets the baseline.
 */
#include "game/feel/Records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/feel/AppKeys.h"
#include "game/feel/Shown.h"
#include "game/level/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/state/stored_progress.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

using gc::StoredSettings;

// An equal or lower value writes nothing, so the stored number can only go up through here.
void RaiseTo(std::string_view key, int value) {
    if (value > StoredSettings::GetInt(key)) StoredSettings::SetInt(key, value);
}

// Boss entry 0 while it stands (it is switched off when it explodes).
bool BossInPlay(const PlayerManager& pm) {
    const gc::GameObject* boss = pm.Boss.empty() ? nullptr : pm.Boss.front().Get();
    return boss && boss->activeInHierarchy();
}

}  // namespace

RecordValues RecordBook::Read() {
    RecordValues r;
    r.bestLevel = StoredSettings::GetInt(appkey::kBestLevel);
    r.bossesBeaten = StoredSettings::GetInt(appkey::kBossesBeaten);
    r.coinsEarned = StoredSettings::GetInt(appkey::kCoinsEarned);
    r.longestStreak = StoredSettings::GetInt(appkey::kLongestStreak);
    r.streak = StoredSettings::GetInt(appkey::kStreak);
    r.fastestBoss = StoredSettings::GetFloat(appkey::kFastestBoss);
    // Written as a negated test so that a stored NaN also becomes 0; a plain <= 0 would let it
    // through.
    if (!(r.fastestBoss > 0)) r.fastestBoss = 0;
    r.fastestBossLevel = StoredSettings::GetInt(appkey::kFastestBossLevel);
    return r;
}

void RecordBook::LevelStarted(int level) { RaiseTo(appkey::kBestLevel, level); }

std::vector<std::string> RecordBook::LevelWon(int level, float bossSeconds) {
    std::vector<std::string> broken;
    // Read before anything is written, so the comparisons below are against the records as they
    // stood before this win.
    const RecordValues before = Read();
    const int streak = SaturatingAdd(before.streak, 1);
    StoredSettings::SetInt(appkey::kStreak, streak);
    // With a streak of 2 and a longest of 2, this win makes 3, which is stored and earns a badge
    // line. With a longest of 5 it is no record. A new longest below kStreakWorthABadge is stored
    // without a line.
    if (streak > before.longestStreak) {
        StoredSettings::SetInt(appkey::kLongestStreak, streak);
        if (streak >= kStreakWorthABadge) broken.push_back("WIN STREAK " + std::to_string(streak));
    }
    if (bossSeconds >= 0) {
        StoredSettings::SetInt(appkey::kBossesBeaten, SaturatingAdd(before.bossesBeaten, 1));
        // The first timed boss win is a record whatever its length; after that a tie does not
        // count.
        if (before.fastestBoss <= 0 || bossSeconds < before.fastestBoss) {
            StoredSettings::SetFloat(appkey::kFastestBoss, bossSeconds);
            StoredSettings::SetInt(appkey::kFastestBossLevel, level);
            broken.push_back("FASTEST BOSS " + FightTime(bossSeconds));
        }
    }
    return broken;
}

void RecordBook::LevelFailed() { StoredSettings::SetInt(appkey::kStreak, 0); }

void RecordBook::CoinsGained(int coins) {
    if (coins > 0) StoredSettings::SetInt(appkey::kCoinsEarned, SaturatingAdd(StoredSettings::GetInt(appkey::kCoinsEarned), coins));
}

std::string RecordBook::FightTime(float seconds) {
    // Rounds to whole tenths before splitting, so 59.96 becomes 600 tenths and reads 1:00.0, not
    // 0:60.0. 65.3 gives 653 tenths: 1 minute, 5 seconds, 3 tenths.
    const long tenths = std::lround(std::max(seconds, 0.0f) * 10.0f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

// Watches the level from the outside: its start (the vehicle set running), the boss's fall, the
// win and fail panels opening, and the coin balance rising.
void Records::OnLateFrame() {
    PlayerManager* pm = PlayerManager::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    if (!pm || !ui) return;
    const int coins = StoredInt(key::kCoin);
    // Only rises count as earnings, and the baseline follows the balance down too: 80 spent to 20
    // and then raised to 25 adds 5. The seen_ test keeps the balance found on the first frame from
    // being counted as earned.
    if (seen_ && coins > coins_) RecordBook::CoinsGained(coins - coins_);
    coins_ = coins;

    const bool running = pm->isStart && !pm->final;
    const bool won = Shown(ui->winPanel), failed = Shown(ui->failPanel);
    if (!seen_) {
        seen_ = true;
        running_ = running;
        won_ = won;
        failed_ = failed;
        return;
    }
    // A level is starting: everything kept about the last one is reset before the timing below
    // adds this frame.
    if (running && !running_) {
        level_ = StoredInt(key::kLevelCount);
        fightSeconds_ = 0;
        bossSeconds_ = -1;
        bossDown_ = bossSeen_ = false;
        broken_.clear();
        if (gc::GameObject* b = badge.Get()) b->SetActive(false);
        RecordBook::LevelStarted(level_);
    }
    if (running) {
        // Unscaled time, so slow motion counts at full length, while a time scale of 0 adds
        // nothing.
        fightSeconds_ += gc::Time::unscaledDeltaTime() * (gc::Time::timeScale() > 0 ? 1 : 0);
        // The boss's fall ends the fight; the celebration after it does not count.
        const bool bossUp = IsBossLevel() && BossInPlay(*pm);
        if (bossUp) bossSeen_ = true;
        // The boss must have been seen standing first; otherwise one not yet switched on would
        // count as beaten at once. bossDown_ holds the first fall's time.
        if (bossSeen_ && !bossUp && !bossDown_) {
            bossDown_ = true;
            bossSeconds_ = static_cast<float>(fightSeconds_);
        }
    }
    // level_ stays 0 until a start has been seen, so a level already running on the first frame
    // records no win.
    if (won && !won_ && level_ > 0) {
        broken_ = RecordBook::LevelWon(level_, bossDown_ ? bossSeconds_ : -1);
        if (!broken_.empty()) {
            std::string text;
            for (const std::string& b : broken_) text += (text.empty() ? "" : "\n") + b;
            if (gc::UiText* t = badgeText.Get()) t->text = text;
            if (gc::GameObject* b = badge.Get()) b->SetActive(true);
        }
    }
    if (failed && !failed_) RecordBook::LevelFailed();
    // Stored after all the tests above, which need last frame's values to tell a change.
    running_ = running;
    won_ = won;
    failed_ = failed;
}

}  // namespace game
