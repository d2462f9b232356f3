#pragma once
// The scene module: the camera, the pose animator, and the models the renderer draws from —
// materials, mesh renderers, world-space text and particle bursts. No drawing happens here.
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialLibrary.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Particle.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/ParticleBurstSystem.h"
#include "platform/scene/TextLabel3D.h"
