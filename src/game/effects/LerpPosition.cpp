#include "game/effects/LerpPosition.h"

namespace game {

void LerpPosition::OnFrame() {
    // Reads where the target is and leaves this object where it is. An unset target is not
    // an error worth a log line every frame.
    if (gc::GameObject* t = target.Get()) (void)t->transform().position();
}

}  // namespace game
