// The bot's choices on small hand-built situations, and its shop policies.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AutoplayPolicy.h"

namespace gc::autoplay {
namespace {

// A target 2.4 wide that stands still unless speeds are given. Together with the vehicle's half of
// 1.3 it needs 2.5 between centres to miss.
Thing Block(float x, float y, float vx = 0, float vy = 0) {
    Thing t;
    t.x = x;
    t.y = y;
    t.vx = vx;
    t.vy = vy;
    t.half = 1.2f;
    return t;
}

Thing Pickup(float x, float y, float vy) {
    Thing t = Block(x, y, 0, vy);
    t.half = 0.4f;
    return t;
}

// The vehicle's half must match the 1.3 written out in ClearOf, or the dodge check would measure
// against another vehicle.
Situation At(float vehicleX) {
    Situation s;
    s.vehicleX = vehicleX;
    s.vehicleY = 1.8f;
    s.vehicleHalf = 1.3f;
    s.gravity = 5;
    return s;
}

// Where the vehicle may stand while `t` comes down: its half, ours and a little room.
bool ClearOf(float x, const Thing& t) { return std::fabs(x - t.x) >= t.half + 1.3f; }

// Each case hands Decide one situation and accepts a range of positions, narrow where the answer
// is a definite spot and wide where several places would do.
TEST(AutoplayDecide, AimsDodgesTakesGatesAndCollectsSafely) {
    struct Case {
        const char* name;
        Situation s;
        Move move;
        float lo, hi;  // the vehicle should head somewhere in [lo, hi]
        // Left at -1 where the choice names no particular object; the check below is then skipped.
        int index = -1;
    };
    std::vector<Case> cases;
    {
        Situation s = At(0);
        s.targets = {Block(-3, 14)};
        cases.push_back({"a block high on the left: stand under it", s, Move::Aim, -3.01f, -2.99f, 0});
    }
    {
        Situation s = At(0);
        // The range starts above the block's present x of 2, so aiming at where it is now would
        // fail.
        s.targets = {Block(2, 14, 1.0f)};
        cases.push_back({"a block drifting right: lead it", s, Move::Aim, 2.1f, 2.6f, 0});
    }
    {
        Situation s = At(0);
        // Clear ground begins 2.5 from the block's centre at 0.5: at -2 on the left or 3 on the
        // right. The range accepts the left, the shorter way from 0.
        s.targets = {Block(0.5f, 5, 0, -6)};
        cases.push_back({"a block falling onto the vehicle: get out from under it", s, Move::Dodge, -4.9f, -1.95f});
    }
    {
        Situation s = At(-4.5f);
        // Going left would mean reaching -6.7; to the right the block is cleared from -4.2 + 2.5 =
        // -1.7, which is the low end of the range.
        s.targets = {Block(-4.2f, 4.5f, 0, -4)};
        cases.push_back({"falling at the left wall with the vehicle under it: dodge right", s, Move::Dodge, -1.7f, 4.9f});
    }
    {
        Situation s = At(3.5f);
        // The target at -3 lies behind the block falling at 0. Standing clear of that block means
        // x of at least 2.5, so the vehicle stays between there and its own 3.5 while still naming
        // target 1.
        s.targets = {Block(0, 5, 0, -5), Block(-3, 14)};
        cases.push_back({"a high target beyond a falling block: wait on this side of it", s, Move::Aim, 2.5f, 3.5f, 1});
    }
    {
        Situation s = At(0);
        // The second block is both lower and already moving down, so it wins although it is listed
        // last.
        s.targets = {Block(-3, 16), Block(2, 12, 0, -1)};
        cases.push_back({"two blocks: aim at the one that comes down first", s, Move::Aim, 1.99f, 2.01f, 1});
    }
    {
        Situation s = At(0);
        s.targets = {Block(0.5f, 14)};
        // The last number of a gate is its multiplier. The expected spot moves from the block's
        // 0.5 to 1.9, while the index still names the block.
        s.gates = {{1.5f, 5.0f, 6.9f, 4}};
        cases.push_back({"an x4 gate beside the line of fire: shoot through it", s, Move::Aim, 1.89f, 1.91f, 0});
    }
    {
        Situation s = At(0);
        s.targets = {Block(0.5f, 14)};
        // Same layout as the case before with a multiplier of 1, so the aim must return to the
        // block's own x.
        s.gates = {{1.5f, 5.0f, 6.9f, 1}};
        cases.push_back({"a gate that multiplies nothing: ignore it", s, Move::Aim, 0.49f, 0.51f, 0});
    }
    {
        Situation s = At(0);
        s.targets = {Block(-4, 14)};
        // A larger multiplier does not outweigh the distance: the aim stays on the block at -4.
        s.gates = {{1.5f, 5.0f, 6.9f, 5}};
        cases.push_back({"an x5 gate far from the target: not worth it", s, Move::Aim, -4.01f, -3.99f, 0});
    }
    {
        Situation s = At(0);
        s.targets = {Block(-3, 14)};
        s.pickups = {Pickup(2, 3.5f, -2)};
        cases.push_back({"a pick-up coming down in the clear: collect it", s, Move::Collect, 1.9f, 2.1f, 0});
    }
    {
        Situation s = At(0);
        // Standing at the pick-up's x of 2 would be 1 from the block landing at 3, well inside the
        // 2.5 needed. The bot turns to the other block, hence index 1.
        s.targets = {Block(3, 7, 0, -3), Block(-3, 14)};
        s.pickups = {Pickup(2, 3.5f, -2)};
        cases.push_back({"a pick-up where a block is landing: leave it", s, Move::Aim, -3.01f, -2.99f, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decision d = Decide(c.s);
        EXPECT_EQ(d.move, c.move);
        EXPECT_GE(d.x, c.lo);
        EXPECT_LE(d.x, c.hi);
        if (c.index >= 0) {
            EXPECT_EQ(d.index, c.index);
        }
        // Checks a dodge against all targets, not just the one that prompted it, and is stricter
        // than the range: -1.95 passes the first case's range but is 2.45 from the block.
        if (d.move == Move::Dodge) {
            for (const Thing& t : c.s.targets) EXPECT_TRUE(ClearOf(d.x, t)) << d.x;
        }
    }
}

TEST(AutoplayDecide, FallTimeFollowsGravityAndTheBodysOwnSpeed) {
    Situation s = At(0);
    Thing t = Block(0, 1.8f + 10);
    EXPECT_NEAR(SecondsToReach(t, s, 0), 2.0f, 1e-4);  // 10 = 5/2 t^2
    t.vy = 5;                                         // thrown up first: later
    EXPECT_GT(SecondsToReach(t, s, 0), 2.0f);
    // A body that does not fall keeps its own speed. Ten above the vehicle less a reach of 2
    // leaves 8, which at 4 a second takes 2 seconds.
    t.falls = false;
    t.vy = -4;
    EXPECT_NEAR(SecondsToReach(t, s, 2), 2.0f, 1e-4);
    t.vy = 0;
    EXPECT_GT(SecondsToReach(t, s, 2), 1e6f);  // a boss that hangs in the air never arrives
    // Only 0.2 above the vehicle and so already within the reach of 3: the time is exactly zero,
    // not negative.
    EXPECT_EQ(SecondsToReach(Block(0, 2), s, 3), 0);
}

// Each row gives a policy, a balance and the three prices in the order armor, power, stamina; an
// empty result means that nothing is bought.
TEST(AutoplayShop, EachPolicyBuysWhatItSaysForABalanceAndPrices) {
    struct Case {
        const char* policy;
        int balance;
        int armor, power, stamina;
        bool armorHelps;
        std::optional<Upgrade> want;
    };
    const Case cases[] = {
        {"greedy", 0, 1, 1, 1, true, std::nullopt},            // a fresh store: nothing to spend
        {"greedy", 1, 1, 1, 1, true, Upgrade::Armor},          // a balance equal to the price buys
        {"greedy", 6, 7, 4, 1, true, Upgrade::Power},          // Armor out of reach: the next best
        {"greedy", 3, 7, 4, 1, true, Upgrade::Stamina},
        {"greedy", 40, 31, 10, 1, false, Upgrade::Power},      // Armor no longer speeds up fire
        {"greedy", 2, 31, 10, 1, false, Upgrade::Stamina},
        {"power-first", 10, 1, 7, 1, true, Upgrade::Power},
        {"power-first", 5, 1, 7, 1, true, Upgrade::Armor},
        {"cheapest", 10, 7, 4, 4, true, Upgrade::Power},       // ties go Armor, Power, Stamina
        {"cheapest", 10, 4, 4, 1, true, Upgrade::Stamina},
        {"cheapest", 40, 1, 10, 10, false, Upgrade::Armor},    // does not look at what helps
        {"cheapest", 3, 7, 4, 4, true, std::nullopt},
        {"none-buyer", 1000, 1, 1, 1, true, std::nullopt},
        {"greedy", 50, -1, 0, -1, true, std::nullopt},         // prices it could not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " balance " + std::to_string(c.balance));
        auto policy = ParseShopPolicy(c.policy);
        // Stops the test on an unknown name, since the policy is dereferenced below.
        ASSERT_TRUE(policy);
        ShopView view;
        view.balance = c.balance;
        view.price[0] = c.armor;
        view.price[1] = c.power;
        view.price[2] = c.stamina;
        // Armor alone varies here; the other two keep the defaults of ShopView.
        view.helps[0] = c.armorHelps;
        EXPECT_EQ(ChooseUpgrade(*policy, view), c.want);
    }
}

TEST(AutoplayShop, PoliciesAreKnownByTheirNamesOnly) {
    // Goes from name to policy and back, so two names that parsed to the same policy would be
    // caught.
    for (const std::string& name : ShopPolicyNames()) {
        auto p = ParseShopPolicy(name);
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(ShopPolicyName(*p), name);
    }
    // Names are matched with their case: "greedy" is accepted in the test above.
    EXPECT_FALSE(ParseShopPolicy("Greedy"));
    EXPECT_FALSE(ParseShopPolicy(""));
}

}  // namespace
}  // namespace gc::autoplay
