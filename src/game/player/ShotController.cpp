#include "game/player/ShotController.h"

#include "game/projectiles/BulletController.h"

namespace game {

void ShotController::ShootFrom(const gc::GameObject& tmpl, gc::Vec3 direction, gc::Vec3 position) {
    gc::GameObject* clone = gc::Engine::Current().world().Clone(tmpl, position, gc::Quat::Identity());
    if (!clone) return;
    // Set before the clone's first frame, so it moves from its first physics step.
    if (auto* bullet = clone->GetComponent<BulletController>()) bullet->Fire(direction);
}

}  // namespace game
