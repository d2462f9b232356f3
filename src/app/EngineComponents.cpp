/*
 * Registers the engine's own component types, from physics and scene to UI, audio, haptics and
 * video, with the shared ComponentRegistry in a single call.
 */
#include "app/AppRuntime.h"
#include "platform/audio/AudioSource.h"
#include "platform/haptics/Haptics.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Lifetime.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/PopUpStack.h"
#include "platform/scene/SkyTint.h"
#include "platform/scene/Spinner.h"
#include "platform/scene/TextLabel3D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/video/VideoPlayer.h"

namespace gc {

// The calls pass no name or options, so the type argument is all the registry is given here.
// Nothing is returned or checked, and a failure would not be reported by this function. A new
// engine component needs both its header above and a line in this list; the game's own components,
// such as its managers, are not registered here.
void RegisterEngineComponents() {
    ComponentRegistry::Register<RigidBody>();
    ComponentRegistry::Register<PhysicsSettings>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<WheelCollider>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<TextLabel3D>();
    ComponentRegistry::Register<ParticleBurst>();
    ComponentRegistry::Register<Spinner>();
    ComponentRegistry::Register<Lifetime>();
    ComponentRegistry::Register<PopUpStack>();
    ComponentRegistry::Register<SkyTint>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<UiRect>();
    ComponentRegistry::Register<UiImage>();
    ComponentRegistry::Register<UiText>();
    ComponentRegistry::Register<UiSlider>();
    ComponentRegistry::Register<UiButton>();
    ComponentRegistry::Register<AudioSource>();
    // Unlike the other types in this list, this one has no include of the same name, so look for
    // it under haptics.
    ComponentRegistry::Register<Vibration>();
    ComponentRegistry::Register<VideoPlayer>();
}

}  // namespace gc
