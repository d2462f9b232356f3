/*
 * Turns level starts, completions and failures into progression events, each carrying the level
 * number as text; the score passed in is dropped.
 */
#include "game/level/Analytics.h"

#include <string>

namespace game {

void Analytics::LevelStarted(int levelNo) {
    gc::Progression::Record(gc::ProgressionStatus::Start, std::to_string(levelNo));
}

void Analytics::LevelCompleted(int levelNo, int /*score*/) {
    gc::Progression::Record(gc::ProgressionStatus::Complete, std::to_string(levelNo));
}

void Analytics::LevelFailed(int levelNo, int /*score*/) {
    gc::Progression::Record(gc::ProgressionStatus::Fail, std::to_string(levelNo));
}

}  // namespace game
