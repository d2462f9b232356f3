#include "game/projectiles/PerAmmo.h"

#include "game/state/vocabulary.h"
#include "platform/physics/Collider.h"

namespace game {

void PerAmmo::OnTriggerEntry(gc::Collider& other) {
    if (other.gameObject()->CompareTag(tag::kPixel)) {
        // The explosion that would push pixels away is not built.
    }
}

}  // namespace game
