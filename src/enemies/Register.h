#pragma once

namespace game {

// Registers the enemy scripts with the scene-file registry.
void RegisterEnemiesScripts();

}  // namespace game
