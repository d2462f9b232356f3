/*
 * Hands six script classes to the component registry as template arguments, creating no instance
 * of them; a further script of this group needs its own line here before scene loading can find it
 * by name.
 */
#include "game/player/Register.h"

#include "game/player/PlayerManager.h"
#include "game/player/ShotController.h"
#include "game/player/SwerveInputSystem.h"
#include "game/player/SwerveMovement.h"
#include "game/projectiles/BulletController.h"
#include "game/projectiles/BulletControllerv2.h"
#include "platform/data/ComponentRegistry.h"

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
