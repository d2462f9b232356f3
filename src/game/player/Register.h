#pragma once
// Makes the vehicle's and the bullets' scripts known to scene loading by class name.
namespace game {
void RegisterPlayerScripts();
}  // namespace game
