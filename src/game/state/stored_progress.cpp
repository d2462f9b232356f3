#include "game/state/stored_progress.h"

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {
namespace {

// One line per key and run (engine): a hostile value is read every frame.
struct ReportedKeys {
    std::set<std::string, std::less<>> keys;
};
void Report(std::string_view key, const std::string& value, const std::string& seed) {
    auto& reported = gc::Engine::Current().Own<ReportedKeys>().keys;
    if (reported.count(key)) return;
    reported.emplace(key);
    gc::Log::Warn("stored " + std::string(key) + " " + value + " is out of the game's reach; playing with " + seed);
}

}  // namespace

// A missing key is not a stored value: it reads as its type's zero, as always.
int StoredInt(std::string_view key) {
    const int v = gc::StoredSettings::GetInt(key);
    if (!gc::StoredSettings::HasKey(key)) return v;
    int seed = v;
    if (key == key::kLevelCount && (v < 1 || v > kMaxLevelCount)) seed = key::kLevelCountSeed;
    else if (key == key::kBoss && v < 1) seed = key::kBossSeed;
    else return v;
    Report(key, std::to_string(v), std::to_string(seed));
    return seed;
}

float StoredFloat(std::string_view key) {
    const float v = gc::StoredSettings::GetFloat(key);
    if (!gc::StoredSettings::HasKey(key)) return v;
    float seed = v;
    if (key == key::kFireRate && !(v > 0.0f && v <= kMaxFireRate)) seed = key::kFireRateSeed;
    else if (key == key::kDamage && !(v > 0.0f && std::isfinite(v))) seed = key::kDamageSeed;
    else return v;
    std::ostringstream value, seedText;
    value << v;
    seedText << seed;
    Report(key, value.str(), seedText.str());
    return seed;
}

}  // namespace game
