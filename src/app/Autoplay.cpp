#include "app/Autoplay.h"

#include <cmath>
#include <cstdlib>

#include "platform/data/ObjectPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace gc {

namespace {

constexpr const char* kNext = "Canvas/winPanel/Card/NextButton";
constexpr const char* kWinPanel = "Canvas/winPanel";
constexpr const char* kRetry = "Canvas/failPanel/Card/Retry";
constexpr const char* kTapArea = "Canvas/gameReady/TapArea";
constexpr const char* kLoading = "Canvas/loadingUI";
// A bot never shares statistics for a player: it declines (--analytics-consent answers ahead).
constexpr const char* kConsentNo = "Canvas/consentPanel/Card/No";
constexpr const char* kBalance = "Canvas/inGame/TopBar/gemText";
constexpr const char* kLevelLabel = "Canvas/inGame/LevelBar/levelFirstBg/levelFirst";
// The order must match the Upgrade enum and kLetters, because Shop uses the chosen upgrade as an
// index into both.
constexpr const char* kCards[autoplay::kUpgrades] = {"Canvas/increments/Armor", "Canvas/increments/Power",
                                                     "Canvas/increments/Stamina"};
constexpr const char* kLetters = "APS";
// Frames without input after a tap, which give the game time to react before the screen is read
// again.
constexpr int kCooldownFrames = 20;
constexpr int kPanelStillFrames = 8;   // the panel slides in; buy once it has stopped
constexpr int kMaxPurchases = 200;     // per visit, in case a label never changes
constexpr double kStuckSeconds = 300;  // a try this long without a decision is given up
constexpr double kSameGap = 0.005;      // shot gaps closer than this are the same fire rate
constexpr int kShotsToTell = 5;         // shots in a try before its shortest gap says anything

// The generation tells a new object from an earlier one in the same slot, so sets of these ids can
// show what is new.
std::pair<uint32_t, uint32_t> Id(const GameObject& o) {
    Handle h = o.GetHandle();
    return {h.slot, h.gen};
}

// Half the width across the lane of what an object's collider covers.
float HalfWidth(const GameObject& o, float fallback) {
    // The absolute value keeps the half width positive under a mirrored scale.
    auto* c = o.GetComponent<Collider>();
    return c ? std::fabs(c->ScaledHalfExtents().x) : fallback;
}

autoplay::Thing Seen(GameObject& o, float fallbackHalf) {
    autoplay::Thing t;
    Vec3 p = o.transform().position();
    t.x = p.x;
    t.y = p.y;
    auto* body = o.GetComponent<RigidBody>();
    if (body) {
        Vec3 v = body->velocity();
        t.vx = v.x;
        t.vy = v.y;
    }
    // Without a body the object counts as not falling, and its speed keeps the defaults of Thing.
    t.falls = body && body->useGravity;
    t.half = HalfWidth(o, fallbackHalf);
    return t;
}

}  // namespace

GameObject* Autoplay::Find(const std::string& path) const { return FindByPath(roots_, path); }

// An object under an inactive parent counts as hidden. Being outside the screen does not, so Shop
// checks that itself. When false, centre is unchanged.
bool Autoplay::Shown(const std::string& path, Vec2& centre) const {
    GameObject* o = Find(path);
    auto* r = o && o->activeInHierarchy() ? o->GetComponent<UiRect>() : nullptr;
    if (!r) return false;
    Rect s = r->ScreenRect();
    centre = {s.x + s.width * 0.5f, s.y + s.height * 0.5f};
    return true;
}

std::string Autoplay::Text(const std::string& path) const {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<UiText>() : nullptr;
    return t ? t->text : std::string();
}

// Reads the leading number: "120" gives 120 and "35/40" gives 35, while an empty or missing label
// gives -1.
int Autoplay::Number(const std::string& path) const {
    std::string s = Text(path);
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    return end == s.c_str() ? -1 : static_cast<int>(v);
}

void Autoplay::Tap(Vec2 at, RawInput& raw) {
    pointer_ = at;
    held_ = true;
    // Pressed in this frame and the next, released in the one after, and then kCooldownFrames
    // frames pass: a tap in frame 10 is released in frame 12, and the screen is read again in
    // frame 33.
    tapFrames_ = 2;
    raw.pointerHeld = true;
    raw.pointerPosition = at;
    raw.fire1 = true;
}

bool Autoplay::TapIfShown(const std::string& path, RawInput& raw) {
    Vec2 c;
    if (!Shown(path, c)) return false;
    Tap(c, raw);
    return true;
}

// Holds one moment, so a second one before it is taken replaces the first.
void Autoplay::Reach(const char* moment) { moment_ = moment; }

nlohmann::json Autoplay::Report() const {
    return {{"policy", autoplay::ShopPolicyName(cfg_.policy)},
            {"level", level_},
            {"try", tryNo_},
            {"shots", shots_},
            {"pickups", pickups_},
            {"coinsPicked", coinsPicked_},
            {"bought", bought_},
            {"shotGap", shotGap_},
            {"armorHelps", armorHelps_}};
}

// New bullets leaving the vehicle and new pick-up pop-ups since the last frame.
void Autoplay::Count() {
    std::set<std::pair<uint32_t, uint32_t>> now;
    for (GameObject* b : engine_.world().FindWithTag("Bullet"))
        if (!b->transform().parent() && b->activeInHierarchy()) now.insert(Id(*b));
    const double t = engine_.time().time;
    for (const auto& id : now) {
        if (bullets_.count(id)) continue;
        ++shots_;
        if (lastShotAt_ >= 0 && t - lastShotAt_ > 1e-4 && (shotGap_ <= 0 || t - lastShotAt_ < shotGap_))
            shotGap_ = t - lastShotAt_;
        lastShotAt_ = t;
    }
    bullets_ = std::move(now);
    now.clear();
    if (GameObject* canvas = Find("WorldSpaceCanvas"))
        for (Transform* c : canvas->transform().children()) {
            GameObject& p = *c->gameObject();
            now.insert(Id(p));
            if (!popups_.count(Id(p))) {
                ++pickups_;
                coinsPicked_ += p.name().rfind("coinUI", 0) == 0;
            }
        }
    popups_ = std::move(now);
}

// True means the frame is used up, by waiting or by a tap, and Sample must call again. False means
// shopping is over and the level can start.
bool Autoplay::Shop(RawInput& raw) {
    Vec2 card;
    if (!Shown(kCards[0], card)) return false;
    if (std::fabs(card.x - panelAt_.x) > 0.5f || std::fabs(card.y - panelAt_.y) > 0.5f) {
        panelAt_ = card;
        panelStill_ = 0;
        return true;  // still sliding in
    }
    // The frame that records a position starts the count at 0, and seven more waiting frames
    // follow before the eighth goes on.
    if (++panelStill_ < kPanelStillFrames) return true;
    if (card.y < 0 || card.y > static_cast<float>(raw.screenHeight)) return false;  // not in view (level 1)
    autoplay::ShopView view;
    view.balance = Number(kBalance);
    // A price that cannot be read is passed on as -1.
    for (int i = 0; i < autoplay::kUpgrades; ++i) view.price[i] = Number(std::string(kCards[i]) + "/Price/Text");
    // A tap that did not change the balance means the shop refused it: stop buying here.
    if (lastBalance_ >= 0 && view.balance == lastBalance_) return false;
    if (purchases_ >= kMaxPurchases) return false;
    // Armor that did not shorten the time between shots since the last purchase no longer helps.
    if (purchases_ == 0 && gapBeforeArmor_ > 0 && measuredGap_ > 0 && measuredGap_ > gapBeforeArmor_ - kSameGap)
        armorHelps_ = false;
    // With a gap of 0.300 before the purchase, 0.297 now is above 0.295 and armor is given up,
    // while 0.290 keeps it. This is judged before the first purchase of a visit, when a try has
    // been played since the last one.
    view.helps[0] = armorHelps_;
    auto choice = autoplay::ChooseUpgrade(cfg_.policy, view);
    if (!choice) return false;
    const int i = static_cast<int>(*choice);
    if (!TapIfShown(kCards[i], raw)) return false;
    // Kept for the comparison on a later visit, after a try with the new armor.
    if (*choice == autoplay::Upgrade::Armor && measuredGap_ > 0) gapBeforeArmor_ = measuredGap_;
    // The balance before the tap: going from 500 to 380 lets buying go on, while 500 again ends
    // it.
    lastBalance_ = view.balance;
    ++purchases_;
    bought_ += kLetters[i];
    return true;
}

void Autoplay::Sample(long long, RawInput& raw) {
    roots_ = engine_.world().Roots();
    if (tapFrames_ > 0) {  // hold a tap for one frame, then release it for one
        --tapFrames_;
        held_ = tapFrames_ > 0;
        raw.pointerHeld = held_;
        raw.pointerPosition = pointer_;
        raw.fire1 = held_;
        if (tapFrames_ == 0) cooldown_ = kCooldownFrames;
        return;
    }
    if (phase_ == Phase::Playing) Count();
    if (cooldown_ > 0) {
        --cooldown_;
        raw.pointerHeld = false;
        raw.fire1 = false;
        raw.pointerPosition = pointer_;
        held_ = false;
        return;
    }

    // A decided level: note it once, then go on (or stop at the give-up limit).
    Vec2 c;
    const bool won = Shown(kWinPanel, c), lost = Shown(kRetry, c);
    const double now = engine_.time().time;
    if ((won || lost) && phase_ != Phase::Decided) {
        phase_ = Phase::Decided;
        decidedAt_ = now;
        if (shots_ >= kShotsToTell && shotGap_ > 0) measuredGap_ = shotGap_;
        Reach(won ? "win" : "fail");
        lostInARow_ = won ? 0 : lostInARow_ + 1;
        if (!won && cfg_.tries > 0 && lostInARow_ >= cfg_.tries) engine_.RequestQuit();
        return;
    }
    // Next once the win panel has been in view for the configured time (a player who looks first).
    if (won && now - decidedAt_ >= cfg_.settleSeconds && TapIfShown(kNext, raw)) return;
    if (TapIfShown(kRetry, raw)) return;
    if (TapIfShown(kConsentNo, raw)) return;
    const bool loading = Shown(kLoading, c), ready = !loading && Shown(kTapArea, c);
    if (loading || (!ready && phase_ != Phase::Playing && phase_ != Phase::Waiting)) {  // nothing to do but wait
        held_ = raw.pointerHeld = raw.fire1 = false;
        raw.pointerPosition = pointer_;
        return;
    }

    if (ready) {
        if (phase_ != Phase::Shopping) {  // the start overlay of a level: ready to shop
            const int level = Number(kLevelLabel);
            tryNo_ = level == level_ ? tryNo_ + 1 : 1;
            level_ = level;
            phase_ = Phase::Shopping;
            panelAt_ = {-1, -1};
            panelStill_ = 0;
            lastBalance_ = -1;
            purchases_ = 0;
            bought_.clear();
            Reach("ready");
            if (cfg_.levels > 0 && level_ > cfg_.levels) engine_.RequestQuit();
            return;
        }
        if (Shop(raw)) return;
        TapIfShown(kTapArea, raw);
        phase_ = Phase::Playing;
        seen_.clear();
        humanStarted_ = false;
        shots_ = pickups_ = coinsPicked_ = 0;
        lastShotAt_ = -1;
        shotGap_ = 0;
        bullets_.clear();
        popups_.clear();
        playStart_ = engine_.time().time;
        Reach("start");
        return;
    }
    if (phase_ == Phase::Playing && now - playStart_ > kStuckSeconds) {
        phase_ = Phase::Decided;
        Reach("stuck");
        engine_.RequestQuit();
        return;
    }
    Play(raw);
}

void Autoplay::Play(RawInput& raw) {
    const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
    autoplay::Situation s;
    const auto& vehicles = engine_.world().FindWithTag("cannon");
    if (!vehicles.empty()) {
        Vec3 p = vehicles.front()->transform().position();
        s.vehicleX = p.x;
        s.vehicleY = p.y;
        s.vehicleHalf = HalfWidth(*vehicles.front(), s.vehicleHalf);
    }
    if (PhysicsWorld* world = PhysicsWorld::Find()) s.gravity = -world->gravity().y;
    for (const char* tag : {"Cube", "pixel"})
        for (GameObject* o : engine_.world().FindWithTag(tag)) s.targets.push_back(Seen(*o, 1.0f));
    for (const char* tag : {"Coin", "TripleAmount", "SplitShot", "freeze", "PowerAmount"})
        for (GameObject* o : engine_.world().FindWithTag(tag))
            if (!o->transform().parent()) s.pickups.push_back(Seen(*o, 0.4f));
    // The multiplier gate shows its factor ("x3") on its label; bullets through it multiply.
    if (GameObject* gate = Find("Gate"); gate && gate->activeInHierarchy()) {
        auto* label = gate->GetComponentInChildren<TextLabel3D>();
        auto* box = gate->GetComponent<Collider>();
        if (label && box && label->text.size() > 1 && label->text[0] == 'x') {
            autoplay::Gate g;
            const float cx = gate->transform().position().x + box->center.x * gate->transform().lossyScale().x;
            const float half = std::fabs(box->ScaledHalfExtents().x);
            g.left = cx - half;
            g.right = cx + half;
            g.y = gate->transform().position().y;
            g.factor = std::atoi(label->text.c_str() + 1);
            s.gates.push_back(g);
        }
    }
    float target = autoplay::Decide(s).x;
    // A person's thumb: a fraction of the way a frame, at most about 2.5 screen widths a second.
    float gain = 96.0f, most = 90.0f;
    if (cfg_.human) {
        humanClock_ += engine_.time().unscaledDeltaTime;  // a person's reaction is in real seconds
        target = HumanTarget(target, s.vehicleX, humanClock_);
        gain = 40.0f;
        most = 24.0f;
    }

    if (!held_) pointer_ = {w * 0.5f, h * 0.2f};
    float dx = std::fmax(-most, std::fmin(most, (target - s.vehicleX) * gain * w / 540.0f));
    if (pointer_.x + dx < 0 || pointer_.x + dx > w) {  // out of room: lift and start again
        held_ = false;
        raw.pointerHeld = false;
        raw.fire1 = false;
        raw.pointerPosition = pointer_;
        return;
    }
    pointer_.x += dx;
    held_ = true;
    raw.pointerHeld = true;
    raw.pointerPosition = pointer_;
    raw.fire1 = true;
}

// The decision acted on is the one made a reaction time ago (0.2 to 0.3 s, new each time it acts
// on one; until the first, the vehicle stays where it stands), plus an aim error of about half a vehicle's width that drifts to a new value every
// 0.5 to 1 s, as a thumb settles near, not on, where it means to be.
float Autoplay::HumanTarget(float decided, float at, double now) {
    if (!humanStarted_) {  // a try starts where the vehicle stands, before anything was seen
        humanStarted_ = true;
        humanTarget_ = at;
        aimError_ = 0;
        nextAimChange_ = now + 0.5;
    }
    seen_.emplace_back(now, decided);
    while (!seen_.empty() && seen_.front().first <= now - reaction_) {
        humanTarget_ = seen_.front().second;
        seen_.pop_front();
        reaction_ = std::uniform_real_distribution<double>(0.2, 0.3)(rng_);
    }
    if (now >= nextAimChange_) {
        aimError_ = std::normal_distribution<float>(0.0f, 0.6f)(rng_);
        nextAimChange_ = now + std::uniform_real_distribution<double>(0.5, 1.0)(rng_);
    }
    return humanTarget_ + aimError_;
}

}  // namespace gc
