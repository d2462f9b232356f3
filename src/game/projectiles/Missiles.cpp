#include "game/projectiles/Missiles.h"

#include <algorithm>

#include "game/player/PlayerManager.h"
#include "game/state/vocabulary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace game {

void Missiles::prepareMissiles() {
    missilesQueue.clear();
    pool_.clear();
    gc::Engine& engine = gc::Engine::Current();
    for (int i = 0; i < missilesCount; ++i) {
        g = engine.world().Clone(*missileTemplate, transform()->position());
        g->SetActive(false);
        missilesQueue.push_back(g);
        pool_.push_back(g);
    }
}

void Missiles::OnFrame() {
    t += gc::Time::deltaTime();
    if (t < delay) return;
    t = 0;  // an attempt restarts the interval whether or not it launches
    g = SpawnMissile(transform()->position());
    if (!g) return;
    if (auto* body = g->GetComponent<gc::RigidBody>()) body->SetVelocity(gc::Vec3{0, 1, 0} * speed);
}

gc::GameObject* Missiles::SpawnMissile(gc::Vec3 position) {
    // Missiles destroyed by someone else while idle are dropped from the line.
    while (!missilesQueue.empty() && !missilesQueue.front()) missilesQueue.pop_front();
    if (missilesQueue.empty() || !LevelRunning()) return nullptr;
    g = missilesQueue.front();
    missilesQueue.pop_front();
    g->transform().SetPosition(position);
    g->SetActive(true);
    return g.Get();
}

void Missiles::DestroyMissile(gc::GameObject* missile) {
    // A missile of another launcher, or one already idle, would otherwise be queued twice
    // or taken from its own pool.
    if (!OwnsInFlight(missile)) return;
    missilesQueue.push_back(missile);
    missile->SetActive(false);
}

void Missiles::OnTriggerEntry(gc::Collider& other) {
    gc::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::kMissile)) DestroyMissile(o);
}

bool Missiles::LevelRunning() const {
    PlayerManager* pm = PlayerManager::instance.Get();
    return pm && pm->isStart;
}

bool Missiles::OwnsInFlight(const gc::GameObject* missile) const {
    if (!missile) return false;
    bool ours = std::any_of(pool_.begin(), pool_.end(), [&](const auto& m) { return m == missile; });
    bool idle = std::any_of(missilesQueue.begin(), missilesQueue.end(),
                            [&](const auto& m) { return m == missile; });
    return ours && !idle;
}

}  // namespace game
