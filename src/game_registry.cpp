// Registers every script class of the game with the component registry, so scene and template
// files can name them.
#include "app/AppRuntime.h"
#include "effects/CoinCollect.h"
#include "effects/CoinsManager.h"
#include "effects/GoldScript.h"
#include "effects/LerpPosition.h"
#include "effects/RewardDemo.h"
#include "enemies/CameraShake.h"
#include "enemies/EnemyManager.h"
#include "enemies/Meteor.h"
#include "enemies/Spawn3.h"
#include "enemies/SpawnLeft.h"
#include "enemies/SpawnRight.h"
#include "feel/Cues.h"
#include "feel/FeelDirector.h"
#include "feel/Menus.h"
#include "feel/Records.h"
#include "level/ConsentCard.h"
#include "level/DontDestroy.h"
#include "level/IntroSkip.h"
#include "level/LevelLoader.h"
#include "level/LevelLabel.h"
#include "level/LevelManager.h"
#include "level/FirstHints.h"
#include "level/LoadingProgres.h"
#include "level/UIManager.h"
#include "level/VideoUI.h"
#include "level/inputData.h"
#include "platform/data/ComponentRegistry.h"
#include "player/Register.h"
#include "projectiles/BoxTrigger.h"
#include "projectiles/GateManager.h"
#include "projectiles/GateManager1.h"
#include "projectiles/Missiles.h"
#include "projectiles/PerAmmo.h"
#include "level/DailyCard.h"
#include "widgets/Demo.h"
#include "widgets/Timer.h"

namespace gc {

// A new script class needs two edits here: its header among the includes and a Register line
// below. The class is passed as a template argument, so the header must give its full definition
// and a misspelled name fails at compile time.
void RegisterGameScripts() {
    // The player's scripts are registered by a function of their own, declared with the player
    // code, so a new player class belongs there and not in this list.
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
    // Registration goes by class, not by source file: the shop methods of UIManager sit in a
    // separate source file and need no line of their own.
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
    // Timer is listed as well as Demo, although Demo holds references to four of them: each is a
    // component in its own right, and a reference field does not register the class it points to.
    ComponentRegistry::Register<game::Timer>();
    ComponentRegistry::Register<game::Demo>();
    ComponentRegistry::Register<game::Records>();
    ComponentRegistry::Register<game::Menus>();
    ComponentRegistry::Register<game::FeelDirector>();
    // The last two classes have no header named after them in the include list, unlike most
    // entries above.
    ComponentRegistry::Register<game::PurchaseCue>();
    ComponentRegistry::Register<game::ScaleCue>();
}

}  // namespace gc
