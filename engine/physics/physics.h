// The physics layer in one include: bodies, colliders, triggers, ray casts, joints and wheels on
// Bullet, one PhysicsWorld per eng::World stepped in the fixed steps.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
