#pragma once
// The game's one registration: every script class, known to scene and template files by its
// class name. The app calls it once for each engine, before the first scene loads.
namespace game {
void RegisterScripts();
}  // namespace game
