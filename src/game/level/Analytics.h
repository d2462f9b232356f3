#pragma once
// The game's only outgoing data: level start / complete / fail events, named by the level
// number, handed to the progression sink the engine set up. No state of its own.
#include "platform/store/Progression.h"

namespace game {

class Analytics {
public:
    static void LevelStarted(int levelNo);
    // score is accepted for the callers' sake; the events carry only the level number.
    static void LevelCompleted(int levelNo, int score);
    static void LevelFailed(int levelNo, int score);
};

}  // namespace game
