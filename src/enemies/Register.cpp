/*
 * Makes the camera shake and four block classes available to scene files; Meteor is not in this
 * list, but RegisterGameScripts registers it along with these same five.
 */
#include "enemies/Register.h"

#include "enemies/CameraShake.h"
#include "enemies/EnemyManager.h"
#include "enemies/Spawn3.h"
#include "enemies/SpawnLeft.h"
#include "enemies/SpawnRight.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterEnemiesScripts() {
    using gc::ComponentRegistry;
    ComponentRegistry::Register<CameraShake>();
    ComponentRegistry::Register<EnemyManager>();
    ComponentRegistry::Register<SpawnLeft>();
    ComponentRegistry::Register<SpawnRight>();
    ComponentRegistry::Register<Spawn3>();
}

}  // namespace game
