#pragma once
// What the bot decides, apart from how it sees the game and how it moves the finger: where on
// the lane to be, and what to buy between levels. Plain data in, a choice out, so the choices
// can be checked on hand-built situations.
#include <optional>
#include <string>
#include <vector>

namespace gc::autoplay {

// Something on the lane, as the bot sees it: where it is, how it moves, how wide it is.
struct Thing {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float half = 1.0f;   // half its width across the lane
    bool falls = true;   // gravity pulls it down the lane
};

// A gate across the lane: bullets through it become `factor` bullets (1: no gain).
struct Gate {
    float left = 0, right = 0, y = 0;
    int factor = 1;
};

struct Situation {
    float vehicleX = 0, vehicleY = 0;
    float vehicleHalf = 1.3f;
    float laneHalf = 4.9f;   // how far the bot steers from the middle
    float gravity = 5.0f;    // pull down the lane, units/s^2
    std::vector<Thing> targets;  // blocks and boss cubes
    std::vector<Thing> pickups;  // coins and power-ups
    std::vector<Gate> gates;
};

enum class Move { Aim, Dodge, Collect, Wait };

struct Decision {
    float x = 0;     // where the vehicle should go
    Move move = Move::Wait;
    int index = -1;  // the target aimed at or the pick-up collected
};

Decision Decide(const Situation& s);

// Seconds until `t` comes down to `height` above the vehicle; 0 when it is already that low,
// a large number when it never will.
float SecondsToReach(const Thing& t, const Situation& s, float height);

// --- the shop ---
enum class Upgrade { Armor = 0, Power = 1, Stamina = 2 };
constexpr int kUpgrades = 3;

// Policies by name: "greedy" buys whatever it can afford, Armor (faster fire) first, then Power
// (damage), then Stamina, passing over an upgrade that no longer helps; "power-first" the same
// with Power before Armor; "cheapest" buys the cheapest it can afford (ties in the order Armor,
// Power, Stamina), which spreads the coins; "none-buyer" never buys.
enum class ShopPolicy { Greedy, PowerFirst, Cheapest, NoneBuyer };
std::optional<ShopPolicy> ParseShopPolicy(const std::string& name);
const char* ShopPolicyName(ShopPolicy p);
const std::vector<std::string>& ShopPolicyNames();

struct ShopView {
    int balance = 0;
    int price[kUpgrades] = {0, 0, 0};
    // False once buying it has stopped changing anything the bot can see (Armor: the time
    // between shots). The ranked policies pass it over; "cheapest" does not look.
    bool helps[kUpgrades] = {true, true, true};
};

// The next purchase, or nothing when the policy buys nothing more at this balance.
std::optional<Upgrade> ChooseUpgrade(ShopPolicy policy, const ShopView& shop);

}  // namespace gc::autoplay
