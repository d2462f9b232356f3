// The desktop's vibration: the rumble of the first game controller attached, if any.
#include <SDL.h>

#include <algorithm>

#include "platform/haptics/Haptics.h"

namespace gc {

void HapticsOutput(const std::vector<int>& pattern) {
    static const bool ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    static SDL_GameController* pad = nullptr;
    if (!ready) return;
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    if (!pad) return;
    // A rumble is one buzz: the pattern's first pulse, harder for the longer patterns of a win
    // or a loss.
    const int ms = std::clamp(pattern.front(), 1, 1000);
    const Uint16 strength = pattern.size() > 1 ? 0xC000 : 0x8000;
    SDL_GameControllerRumble(pad, strength, strength, static_cast<Uint32>(ms));
}

}  // namespace gc
