#pragma once
// The missile launcher: clones a fixed pool of missiles once, keeps the idle ones switched off
// in a first-in first-out queue, sends one up the lane every `delay` seconds while a level runs
// and takes a missile back when it flies into the launcher's own trigger.
#include <deque>

#include "platform/core/Engine.h"

namespace game {

class Missiles : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "Missiles";

    static inline gc::Instance<Missiles> instance;  // no other script reads it

    std::deque<gc::Ref<gc::GameObject>> missilesQueue;  // idle missiles, all switched off
    gc::Ref<gc::GameObject> missileTemplate;  // tagged "missile", with a rigid body
    int missilesCount = 0;
    float delay = 0.3f;  // seconds between launch attempts
    float speed = 0.3f;  // launch speed along +y
    gc::Ref<gc::GameObject> g;  // the missile last cloned, launched or attempted
    float t = 0;                // seconds since the last launch attempt

    void Fields(gc::FieldVisitor& v) override {
        v.Asset("missileTemplate", missileTemplate);
        v("missilesCount", missilesCount);
        v("delay", delay);
        v("speed", speed);
        v("g", g);
        v("t", t);
    }
    void OnCreate() override { instance = this; }
    void OnFirstFrame() override { prepareMissiles(); }
    void OnFrame() override;
    void OnTriggerEntry(gc::Collider& other) override;

    // Clones the pool at the launcher, every missile switched off and queued.
    void prepareMissiles();
    // The next idle missile, placed and switched on at `position`; null when the queue is
    // empty or no level is running.
    gc::GameObject* SpawnMissile(gc::Vec3 position);
    // Puts a missile of this pool back at the end of the queue, switched off.
    void DestroyMissile(gc::GameObject* missile);

private:
    bool LevelRunning() const;
    bool OwnsInFlight(const gc::GameObject* missile) const;

    // Every missile this launcher cloned: only these are taken back.
    std::vector<gc::Ref<gc::GameObject>> pool_;
};

}  // namespace game
