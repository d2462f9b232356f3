/*
 * Each physics step shifts the bullet by _movement scaled to the step.
 */
#include "game/projectiles/BulletControllerv2.h"

namespace game {

void BulletControllerv2::OnPhysicsStep() {
    transform()->TranslateWorld(_movement * gc::Time::fixedDeltaTime());
}

}  // namespace game
