// Registers every script class of the game with the component registry, so scene and template
// files can name them.
#include "app/AppRuntime.h"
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
#include "game/level/DontDestroy.h"
#include "game/level/IntroSkip.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelLabel.h"
#include "game/level/LevelManager.h"
#include "game/level/FirstHints.h"
#include "game/level/LoadingProgres.h"
#include "game/level/UIManager.h"
#include "game/level/VideoUI.h"
#include "game/level/inputData.h"
#include "platform/data/ComponentRegistry.h"
#include "game/player/Register.h"
#include "game/projectiles/BoxTrigger.h"
#include "game/projectiles/GateManager.h"
#include "game/projectiles/GateManager1.h"
#include "game/projectiles/Missiles.h"
#include "game/projectiles/PerAmmo.h"
#include "game/level/DailyCard.h"
#include "game/widgets/Demo.h"
#include "game/widgets/Timer.h"

namespace gc {

void RegisterGameScripts() {
    game::RegisterPlayerScripts();
    ComponentRegistry::Register<game::GateManager>();
    ComponentRegistry::Register<game::GateManager1>();
    ComponentRegistry::Register<game::BoxTrigger>();
    ComponentRegistry::Register<game::CameraShake>();
    ComponentRegistry::Register<game::EnemyManager>();
    ComponentRegistry::Register<game::SpawnLeft>();
    ComponentRegistry::Register<game::SpawnRight>();
    ComponentRegistry::Register<game::Spawn3>();
    ComponentRegistry::Register<game::Meteor>();
    ComponentRegistry::Register<game::LevelManager>();
    ComponentRegistry::Register<game::LevelLabel>();
    ComponentRegistry::Register<game::DailyCard>();
    ComponentRegistry::Register<game::UIManager>();
    ComponentRegistry::Register<game::inputData>();
    ComponentRegistry::Register<game::LoadingProgres>();
    ComponentRegistry::Register<game::FirstHints>();
    ComponentRegistry::Register<game::LevelLoader>();
    ComponentRegistry::Register<game::DontDestroy>();
    ComponentRegistry::Register<game::VideoUI>();
    ComponentRegistry::Register<game::IntroSkip>();
    ComponentRegistry::Register<game::ConsentCard>();
    ComponentRegistry::Register<game::Missiles>();
    ComponentRegistry::Register<game::PerAmmo>();
    ComponentRegistry::Register<game::CoinCollect>();
    ComponentRegistry::Register<game::CoinsManager>();
    ComponentRegistry::Register<game::RewardDemo>();
    ComponentRegistry::Register<game::GoldScript>();
    ComponentRegistry::Register<game::LerpPosition>();
    ComponentRegistry::Register<game::Timer>();
    ComponentRegistry::Register<game::Demo>();
    ComponentRegistry::Register<game::Records>();
    ComponentRegistry::Register<game::Menus>();
    ComponentRegistry::Register<game::FeelDirector>();
    ComponentRegistry::Register<game::PurchaseCue>();
    ComponentRegistry::Register<game::ScaleCue>();
}

}  // namespace gc
