/*
 * Hands the game's script classes to the engine's component registry, one Register call for each
 * class. A call passes the type and no arguments, so what the registry needs to know has to come
 * from the class itself, such as the kTypeName that CoinCollect or CoinsManager declares. The
 * calls name no scene and no object.
 */
#include "game/Scripts.h"

#include "game/effects/CoinCollect.h"
#include "game/effects/CoinsManager.h"
#include "game/effects/GoldScript.h"
#include "game/effects/LerpPosition.h"
#include "game/effects/RewardDemo.h"
#include "game/enemies/CameraShake.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Spawn3.h"
#include "game/enemies/SpawnLeft.h"
#include "game/enemies/SpawnRight.h"
#include "game/feel/Cues.h"
#include "game/feel/FeelDirector.h"
#include "game/feel/Menus.h"
#include "game/feel/Records.h"
#include "game/level/ConsentCard.h"
#include "game/level/DailyCard.h"
#include "game/level/DontDestroy.h"
#include "game/level/FirstHints.h"
#include "game/level/IntroSkip.h"
#include "game/level/LevelLabel.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelManager.h"
#include "game/level/LoadingProgres.h"
#include "game/level/UIManager.h"
#include "game/level/VideoUI.h"
#include "game/level/inputData.h"
#include "game/player/PlayerManager.h"
#include "game/player/ShotController.h"
#include "game/player/SwerveInputSystem.h"
#include "game/player/SwerveMovement.h"
#include "game/projectiles/BoxTrigger.h"
#include "game/projectiles/BulletController.h"
#include "game/projectiles/BulletControllerv2.h"
#include "game/projectiles/GateManager.h"
#include "game/projectiles/GateManager1.h"
#include "game/projectiles/Missiles.h"
#include "game/projectiles/PerAmmo.h"
#include "game/widgets/Demo.h"
#include "game/widgets/Timer.h"

#include "platform/data/ComponentRegistry.h"

namespace game {

// A new script needs its header above and a line here. A misspelled class stops the build, but a
// forgotten line still compiles.
void RegisterScripts() {
    using gc::ComponentRegistry;
    ComponentRegistry::Register<PlayerManager>();
    ComponentRegistry::Register<ShotController>();
    ComponentRegistry::Register<SwerveInputSystem>();
    ComponentRegistry::Register<SwerveMovement>();
    ComponentRegistry::Register<BulletController>();
    ComponentRegistry::Register<BulletControllerv2>();
    ComponentRegistry::Register<GateManager>();
    ComponentRegistry::Register<GateManager1>();
    ComponentRegistry::Register<BoxTrigger>();
    // The blocks reach the shake through CameraShake::instance, which its OnCreate sets, and not
    // by a lookup here.
    ComponentRegistry::Register<CameraShake>();
    ComponentRegistry::Register<EnemyManager>();
    // The two halves are registered as concrete classes. Their shared bases HalfBlock, BlockScript
    // and BodyScript are templates, which are not types until a Self is given, so they have no
    // line of their own.
    ComponentRegistry::Register<SpawnLeft>();
    ComponentRegistry::Register<SpawnRight>();
    ComponentRegistry::Register<Spawn3>();
    ComponentRegistry::Register<Meteor>();
    ComponentRegistry::Register<LevelManager>();
    ComponentRegistry::Register<LevelLabel>();
    ComponentRegistry::Register<DailyCard>();
    ComponentRegistry::Register<UIManager>();
    ComponentRegistry::Register<inputData>();
    ComponentRegistry::Register<LoadingProgres>();
    ComponentRegistry::Register<FirstHints>();
    ComponentRegistry::Register<LevelLoader>();
    ComponentRegistry::Register<DontDestroy>();
    ComponentRegistry::Register<VideoUI>();
    ComponentRegistry::Register<IntroSkip>();
    ComponentRegistry::Register<ConsentCard>();
    ComponentRegistry::Register<Missiles>();
    ComponentRegistry::Register<PerAmmo>();
    ComponentRegistry::Register<CoinCollect>();
    ComponentRegistry::Register<CoinsManager>();
    // RewardDemo pays out through a reference to a CoinsManager, so a scene that uses it depends
    // on both entries.
    ComponentRegistry::Register<RewardDemo>();
    ComponentRegistry::Register<GoldScript>();
    ComponentRegistry::Register<LerpPosition>();
    ComponentRegistry::Register<Timer>();
    ComponentRegistry::Register<Demo>();
    ComponentRegistry::Register<Records>();
    ComponentRegistry::Register<Menus>();
    ComponentRegistry::Register<FeelDirector>();
    // PurchaseCue and ScaleCue have no header of their own name above; they arrive through another
    // include, so check these lines before removing one.
    ComponentRegistry::Register<PurchaseCue>();
    ComponentRegistry::Register<ScaleCue>();
}

}  // namespace game
