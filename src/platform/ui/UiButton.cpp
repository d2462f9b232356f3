/*
 * Click() plays the sound, then runs the bound operation, then the listeners; a missing sound or
 * operation does not stop what follows. It does not look at interactable: UiSystem checks that
 * before calling it.
 */
#include "platform/ui/UiButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {

void UiButton::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("target", target);
    v("targetScript", targetScript);
    v("operation", operation);
}

void UiButton::Click() {
    // A button's tap sound is the sound on its own object (scene data).
    if (GameObject* o = gameObject())
        if (auto* tap = o->GetComponent<AudioSource>(); tap && tap->enabled()) tap->Play();
    if (!operation.empty()) {
        bool found = false;
        // A live targetScript is the only one asked: if it lacks the operation, target is not
        // tried and the error is logged.
        if (Behaviour* b = targetScript.Get()) {
            found = b->Invoke(operation);
        } else if (GameObject* o = target.Get()) {
            for (auto& c : o->components()) {
                if (!c->type().isBehaviour) continue;
                if (static_cast<Behaviour&>(*c).Invoke(operation)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            std::string where = gameObject() ? gameObject()->Path() : std::string("?");
            Log::Error("button " + where + ": no operation \"" + operation + "\" on its target");
        }
    }
    // Copied: a listener may add or remove listeners.
    auto listeners = listeners_;
    // A listener added during this loop first runs on a later click; one removed during it still
    // runs now.
    for (auto& fn : listeners) {
        if (Engine::HasCurrent()) Engine::Current().Guard(this, "onClick", fn);
        else fn();
    }
}

}  // namespace gc
