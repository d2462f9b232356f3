/*
 * Draws a factor on the first frame, then answers a matching bullet's entry with a delayed
 * sequence that switches on the bullet's first children. The factor flags are the shared state:
 * RandomGate sets them, GateFalse clears them and Entered reads them at the moment of entry.
 * Disarming the gate during the wait therefore does not stop a group already started. Since a draw
 * leaves earlier flags set, GateFalse has to run before RandomGate for a single factor.
 */
#include "game/projectiles/GateManager.h"

#include "game/state/vocabulary.h"

#include "platform/physics/Collider.h"

namespace game {

void GateManager::Fields(gc::FieldVisitor& v) {
    v("x5", x5);
    v("x4", x4);
    v("x3", x3);
    v("x2", x2);
    v("split", split);
    v("ammo", ammo);
    v("bullet", bullet);
    v("texts", texts);
    v("transformGate", transformGate);
}

void GateManager::Bind(gc::Bindings& b) {
    b.Seq(seq::kSetActive.data(), &GateManager::SetActive);
    b.Seq(seq::kSetActive1.data(), &GateManager::SetActive1);
    b.Seq(seq::kSetActive2.data(), &GateManager::SetActive2);
    b.Seq(seq::kSetActive3.data(), &GateManager::SetActive3);
}

void GateManager::OnCreate() { instance = this; }

void GateManager::OnFirstFrame() {
    GateFalse();
    RandomGate();
}

void GateManager::OnTriggerEntry(gc::Collider& other) { Entered(other); }

void GateManager::Entered(gc::Component& other) {
    const gc::GameObject* o = other.gameObject();
    const bool slow = o->CompareTag(tag::kBullet);
    const bool fast = o->CompareTag(tag::kBullet1);
    gc::SequenceArg arg{&other};
    // Seven independent tests: a gate carrying two factors starts both groups.
    if (slow && x5) StartSequence(seq::kSetActive, arg);
    if (fast && x5) StartSequence(seq::kSetActive, arg);
    if (slow && x4) StartSequence(seq::kSetActive1, arg);
    if (fast && x4) StartSequence(seq::kSetActive1, arg);
    if (slow && x3) StartSequence(seq::kSetActive2, arg);
    if (fast && x3) StartSequence(seq::kSetActive2, arg);
    if (fast && x2) StartSequence(seq::kSetActive3, arg);
}

void GateManager::RandomGate() {
    // The upper bound is exclusive, so the draw is 2, 3 or 4, and each arms the factor one higher:
    // 2 gives x3.
    switch (gc::Random::Range(2, 5)) {
        case 2:
            x3 = true;
            ShowFactor("x3");
            break;
        case 3:
            x4 = true;
            ShowFactor("x4");
            break;
        case 4:
            x5 = true;
            ShowFactor("x5");
            break;
        default:
            break;
    }
}

void GateManager::RandomPosition() {
    const int x = gc::Random::Range(kLeftmostX, kRightLimitX);
    transformGate->transform().SetPosition({static_cast<float>(x), kLaneY, 0});
}

void GateManager::GateFalse() {
    x5 = false;
    x4 = false;
    x3 = false;
    x2 = false;
}

void GateManager::ShowFactor(const char* label) { texts->text = label; }

// The count is one below the factor because the entering bullet is itself one of the group: x5
// needs 4 children.
gc::Sequence GateManager::SetActive(gc::Component* other) { return SwitchOnChildren(other, 4); }
gc::Sequence GateManager::SetActive1(gc::Component* other) { return SwitchOnChildren(other, 3); }
gc::Sequence GateManager::SetActive2(gc::Component* other) { return SwitchOnChildren(other, 2); }
gc::Sequence GateManager::SetActive3(gc::Component* other) { return SwitchOnChildren(other, 1); }

gc::Sequence GateManager::SwitchOnChildren(gc::Component* other, int count) {
    // Held by handle: the bullet may be gone by the time the wait is over.
    gc::Ref<gc::GameObject> target = other ? other->gameObject() : nullptr;
    co_await gc::Wait(kGroupDelay);
    gc::GameObject* b = target.Get();
    if (!b || b->isDestroyed()) co_return;
    gc::Transform& t = b->transform();
    // A bullet with fewer children than count gets all it has. Groups overlap instead of adding
    // up: x5 and x3 together switch on children 0-3 and 0-1, so four in all.
    for (int i = 0; i < count && i < t.childCount(); ++i) t.GetChild(i)->gameObject()->SetActive(true);
}

}  // namespace game
