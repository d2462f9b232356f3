/*
 * Hands six script types to the component registry, one template call each. The two bullet classes
 * are among them, while the gates, the missile launcher, BoxTrigger and PerAmmo are not registered
 * by this function.
 */
#include "player/Register.h"

#include "platform/data/ComponentRegistry.h"
#include "player/PlayerManager.h"
#include "player/ShotController.h"
#include "player/SwerveInputSystem.h"
#include "player/SwerveMovement.h"
#include "projectiles/BulletController.h"
#include "projectiles/BulletControllerv2.h"

namespace game {

void RegisterPlayerScripts() {
    using gc::ComponentRegistry;
    ComponentRegistry::Register<PlayerManager>();
    ComponentRegistry::Register<ShotController>();
    ComponentRegistry::Register<SwerveInputSystem>();
    ComponentRegistry::Register<SwerveMovement>();
    ComponentRegistry::Register<BulletController>();
    ComponentRegistry::Register<BulletControllerv2>();
}

}  // namespace game
