#include "app/AutoplayPolicy.h"

#include <algorithm>
#include <cmath>

namespace gc::autoplay {

namespace {

constexpr float kDangerHeight = 3.0f;    // a block this low above the vehicle can land on it
constexpr float kHorizon = 0.7f;         // how far ahead the bot looks for blocks coming down
constexpr float kAfterLanding = 0.5f;    // a landed block bounces: keep clear a little longer
constexpr float kMargin = 0.35f;
constexpr float kLead = 0.3f;            // about a bullet's flight: where a moving target will be
constexpr float kPickupHeight = 1.5f;    // a pick-up this low is taken by driving under it
constexpr float kCollectHorizon = 1.4f;
constexpr float kCollectReach = 3.5f;    // farther than this and it is gone before we get there
constexpr float kGatePull = 1.5f;        // how far off the target a helpful gate is still worth it
constexpr float kGateInset = 0.4f;
constexpr float kNever = 1e9f;

struct Span {
    float lo, hi;
};

// The stretch of lane a thing covers while it is low enough to land on the vehicle, if that
// happens within `horizon` seconds.
bool DangerOf(const Thing& t, const Situation& s, float horizon, Span& out) {
    const float down = SecondsToReach(t, s, kDangerHeight);
    if (down > horizon) return false;
    const float x0 = t.x + t.vx * down, x1 = t.x + t.vx * (down + kAfterLanding);
    const float pad = t.half + s.vehicleHalf + kMargin;
    out = {std::min(x0, x1) - pad, std::max(x0, x1) + pad};
    return true;
}

std::vector<Span> Dangers(const Situation& s, float horizon) {
    std::vector<Span> spans;
    Span sp{};
    for (const Thing& t : s.targets)
        if (DangerOf(t, s, horizon, sp)) spans.push_back(sp);
    return spans;
}

bool Inside(const std::vector<Span>& spans, float x) {
    return std::any_of(spans.begin(), spans.end(), [x](const Span& sp) { return x > sp.lo && x < sp.hi; });
}

float Clamp(const Situation& s, float x) { return std::clamp(x, -s.laneHalf, s.laneHalf); }

// The free place on the lane nearest to `want`; when there is none, the one inside the fewest
// dangers.
float NearestFree(const Situation& s, const std::vector<Span>& spans, float want) {
    std::vector<float> candidates = {Clamp(s, want), -s.laneHalf, s.laneHalf};
    for (const Span& sp : spans) {
        candidates.push_back(Clamp(s, sp.lo - 0.05f));
        candidates.push_back(Clamp(s, sp.hi + 0.05f));
    }
    float best = candidates.front();
    int bestHits = 1 << 30;
    float bestDist = kNever;
    for (float c : candidates) {
        int hits = 0;
        for (const Span& sp : spans) hits += c > sp.lo && c < sp.hi;
        float dist = std::fabs(c - want);
        if (hits < bestHits || (hits == bestHits && dist < bestDist)) {
            best = c;
            bestHits = hits;
            bestDist = dist;
        }
    }
    return best;
}

// Goes towards `want` but stops short of any danger on the way: driving through a block that
// is coming down is how a bot dies.
float Route(const Situation& s, const std::vector<Span>& spans, float want) {
    float x = want;
    for (const Span& sp : spans) {
        if (x > s.vehicleX && sp.lo >= s.vehicleX && sp.lo < x) x = sp.lo - 0.05f;
        if (x < s.vehicleX && sp.hi <= s.vehicleX && sp.hi > x) x = sp.hi + 0.05f;
    }
    return x;
}

}  // namespace

float SecondsToReach(const Thing& t, const Situation& s, float height) {
    const float d = t.y - (s.vehicleY + height);
    if (d <= 0) return 0;
    const float g = t.falls ? s.gravity : 0;
    if (g > 0) return (t.vy + std::sqrt(t.vy * t.vy + 2 * g * d)) / g;
    return t.vy < 0 ? d / -t.vy : kNever;
}

Decision Decide(const Situation& s) {
    const std::vector<Span> spans = Dangers(s, kHorizon);
    if (Inside(spans, s.vehicleX)) return {NearestFree(s, spans, s.vehicleX), Move::Dodge, -1};

    // A pick-up about to come down within reach, where nothing will land at the same time.
    int pick = -1;
    float pickX = 0, pickT = kNever;
    for (size_t i = 0; i < s.pickups.size(); ++i) {
        const Thing& p = s.pickups[i];
        const float t = SecondsToReach(p, s, kPickupHeight);
        if (t > kCollectHorizon || t >= pickT) continue;
        const float x = Clamp(s, p.x + p.vx * t);
        if (std::fabs(x - s.vehicleX) > kCollectReach) continue;
        if (Inside(Dangers(s, std::max(kHorizon, t + kAfterLanding)), x)) continue;
        pick = static_cast<int>(i);
        pickX = x;
        pickT = t;
    }
    if (pick >= 0 && Route(s, spans, pickX) == pickX) return {pickX, Move::Collect, pick};

    // The target that will come down first, among those we can stand under now.
    int aim = -1;
    float aimX = 0, aimT = kNever, aimY = kNever;
    for (size_t i = 0; i < s.targets.size(); ++i) {
        const Thing& t = s.targets[i];
        const float x = Clamp(s, t.x + t.vx * kLead);
        if (Inside(spans, x)) continue;
        const float when = SecondsToReach(t, s, kDangerHeight);
        if (when < aimT || (when == aimT && t.y < aimY)) {
            aim = static_cast<int>(i);
            aimX = x;
            aimT = when;
            aimY = t.y;
        }
    }
    if (aim >= 0) {
        // Shoot through the best helpful gate between us and the target, if it is close by.
        int bestFactor = 1;
        float gateX = aimX;
        for (const Gate& g : s.gates) {
            if (g.factor <= bestFactor || g.y <= s.vehicleY || g.y >= aimY) continue;
            if (aimX < g.left - kGatePull || aimX > g.right + kGatePull) continue;
            const float x = std::clamp(aimX, g.left + kGateInset, std::max(g.left + kGateInset, g.right - kGateInset));
            if (Inside(spans, x)) continue;
            bestFactor = g.factor;
            gateX = x;
        }
        return {Route(s, spans, gateX), Move::Aim, aim};
    }
    return {Route(s, spans, NearestFree(s, spans, s.vehicleX)), Move::Wait, -1};
}

// --- the shop ---

namespace {
struct PolicyName {
    ShopPolicy policy;
    const char* name;
};
constexpr PolicyName kPolicies[] = {{ShopPolicy::Greedy, "greedy"},
                                    {ShopPolicy::PowerFirst, "power-first"},
                                    {ShopPolicy::Cheapest, "cheapest"},
                                    {ShopPolicy::NoneBuyer, "none-buyer"}};
}  // namespace

std::optional<ShopPolicy> ParseShopPolicy(const std::string& name) {
    for (const PolicyName& p : kPolicies)
        if (name == p.name) return p.policy;
    return std::nullopt;
}

const char* ShopPolicyName(ShopPolicy policy) {
    for (const PolicyName& p : kPolicies)
        if (p.policy == policy) return p.name;
    return "?";
}

const std::vector<std::string>& ShopPolicyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const PolicyName& p : kPolicies) n.emplace_back(p.name);
        return n;
    }();
    return names;
}

std::optional<Upgrade> ChooseUpgrade(ShopPolicy policy, const ShopView& shop) {
    // A price the bot could not read (0 or less) is never bought.
    auto affordable = [&](int i) { return shop.price[i] > 0 && shop.price[i] <= shop.balance; };
    auto firstOf = [&](std::initializer_list<Upgrade> order) -> std::optional<Upgrade> {
        for (Upgrade u : order)
            if (affordable(static_cast<int>(u)) && shop.helps[static_cast<int>(u)]) return u;
        return std::nullopt;
    };
    switch (policy) {
    case ShopPolicy::Greedy: return firstOf({Upgrade::Armor, Upgrade::Power, Upgrade::Stamina});
    case ShopPolicy::PowerFirst: return firstOf({Upgrade::Power, Upgrade::Armor, Upgrade::Stamina});
    case ShopPolicy::Cheapest: {
        std::optional<Upgrade> best;
        for (int i = 0; i < kUpgrades; ++i)
            if (affordable(i) && (!best || shop.price[i] < shop.price[static_cast<int>(*best)]))
                best = static_cast<Upgrade>(i);
        return best;
    }
    case ShopPolicy::NoneBuyer: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace gc::autoplay
