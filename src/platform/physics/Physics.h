#pragma once
// The physics module's interface: the world, rigid bodies, colliders and wheels (on Bullet).
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
