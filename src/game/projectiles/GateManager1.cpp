/*
 * Ends fast bullets at the trigger, with the conditions read afresh on entry.
 */
#include "game/projectiles/GateManager1.h"

#include "game/player/PlayerManager.h"
#include "game/state/vocabulary.h"

#include "platform/physics/Collider.h"

namespace game {

void GateManager1::OnTriggerEntry(gc::Collider& other) { Entered(other); }

void GateManager1::Entered(gc::Component& other) {
    gc::GameObject* o = other.gameObject();
    // The tag test comes first, so PlayerManager::instance is dereferenced only for a Bullet1
    // entry.
    if (o->CompareTag(tag::kBullet1) && PlayerManager::instance->multi >= kSplitFromMulti && isSplit)
        gc::Engine::Current().world().Destroy(o);
}

}  // namespace game
