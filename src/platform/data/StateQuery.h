#pragma once
// Questions about the running game by name, answered in JSON: what the browser page and its
// tests ask, and what the app's input scripts use to find a button. Beside the state dump, which
// answers everything at once.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace gc {

// Answers a query such as {"stored":["Coin"], "active":["Canvas/gameReady"],
// "count":["Bullet(Clone)"], "fields":[["Player","PlayerManager","isStart"]],
// "locate":["Canvas/gameReady/TapArea"] (a UI element's centre in pixels, origin bottom-left),
// "positions":["Player"] (an object's world position), "buttons":true (every button that takes a
// press now: its path and [x, y, width, height]), "outbox":true (how far the events are
// delivered). The frame, the scene, the time scale and the screen's size come with every answer.
nlohmann::json QueryState(Engine& engine, const nlohmann::json& query);

// The centre of the UI element at `path` in pixels, origin bottom-left; false when there is no
// such object or it has no rectangle.
bool LocateUi(const std::vector<GameObject*>& roots, const std::string& path, Vec2& centre);

}  // namespace gc
