#pragma once
// The built-in bot. It plays through the same input a finger gives: it reads what the screen
// shows (panels, buttons, labels, where things are on the lane), spends its coins in the shop
// by a named policy, taps the start area, then holds the pointer down (which fires) and drags
// sideways to aim, dodge and collect (AutoplayPolicy.h decides where), and taps next or retry.
// Asked whether to share statistics, it says no.
// It also notes what it sees for playtest reports: shots leaving, pick-ups taken, and the
// moments a level is ready, started and decided.
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "app/AutoplayPolicy.h"
#include "platform/core/Engine.h"
#include <nlohmann/json.hpp>

namespace gc {

struct AutoplayConfig {
    autoplay::ShopPolicy policy = autoplay::ShopPolicy::NoneBuyer;
    int levels = 0;  // > 0: quit once the start overlay of the level after this one shows
    int tries = 0;   // > 0: quit after this many lost tries of one level
    double settleSeconds = 2;  // from the win panel opening to tapping next (0: as soon as it shows)
    // A person's hand rather than the bot's: it acts on what it saw about 0.25 s ago, its aim is
    // off by a thumb's width that wanders, and its drags are slower and fall short.
    bool human = false;
    uint32_t seed = 0;  // of the human hand's imprecision
};

class Autoplay : public InputFeed {
public:
    explicit Autoplay(Engine& engine, AutoplayConfig cfg = {}) : engine_(engine), cfg_(cfg) {}
    void Sample(long long frame, RawInput& raw) override;

    // The moment reached in the last frame sampled ("ready", "start", "win", "fail", "stuck"),
    // once; empty when there was none.
    std::string TakeMoment() { return std::exchange(moment_, std::string()); }
    // What the bot has counted, for the dump of a moment.
    nlohmann::json Report() const;

private:
    enum class Phase { Waiting, Shopping, Playing, Decided };
    // A shown UI element's centre in screen pixels; false when it is absent or hidden (a hidden
    // panel's button is not there to tap).
    bool Shown(const std::string& path, Vec2& centre) const;
    GameObject* Find(const std::string& path) const;
    bool TapIfShown(const std::string& path, RawInput& raw);
    void Tap(Vec2 at, RawInput& raw);
    bool Shop(RawInput& raw);
    void Play(RawInput& raw);
    void Count();
    void Reach(const char* moment);
    std::string Text(const std::string& path) const;
    int Number(const std::string& path) const;

    Engine& engine_;
    std::vector<GameObject*> roots_;  // the scene's roots, once per frame
    AutoplayConfig cfg_;
    Vec2 pointer_;
    bool held_ = false;
    int tapFrames_ = 0;  // >0 while a tap is pressed; then one frame released
    int cooldown_ = 0;

    Phase phase_ = Phase::Waiting;
    std::string moment_;
    int level_ = 0;          // as the level label shows it
    int tryNo_ = 0;          // tries of this level so far
    int lostInARow_ = 0;
    Vec2 panelAt_{-1, -1};   // where the shop panel was last frame, to see it settle
    int panelStill_ = 0;
    int lastBalance_ = -1;   // balance before the last purchase tap
    int purchases_ = 0;      // in this visit to the shop
    std::string bought_;     // the upgrades bought in this visit, in order ("APS")
    double playStart_ = 0;
    double decidedAt_ = 0;
    // Counted per try, from what appears on screen.
    int shots_ = 0, pickups_ = 0, coinsPicked_ = 0;
    double lastShotAt_ = -1, shotGap_ = 0;  // the shortest time between two shots in this try
    double measuredGap_ = -1;                // of the last try with enough shots to tell
    double gapBeforeArmor_ = -1;             // measured before the last Armor purchase
    bool armorHelps_ = true;
    std::set<std::pair<uint32_t, uint32_t>> bullets_, popups_;
    // The human hand: decisions waiting out the reaction time, and the aim's current error.
    float HumanTarget(float decided, float at, double now);
    std::deque<std::pair<double, float>> seen_;  // (game time decided, target x)
    float humanTarget_ = 0, aimError_ = 0;
    double nextAimChange_ = 0, reaction_ = 0.25, humanClock_ = 0;
    bool humanStarted_ = false;
    std::mt19937 rng_{cfg_.seed};
};

}  // namespace gc
