// The soft-body car against traffic bots, once per solver step: every collidable car vertex that is
// inside a bot's box is put back on the box's surface with the world collisions' friction rule, and
// the momentum the vertex loses goes to the bot. Boxes move during a frame's steps with their bot's
// velocity, which the contacts change as they happen, so a light push moves a bot away at once.
//
// Box test in the bot's own axes: the face of least penetration is the one the vertex came through
// (a vertex moves millimetres per step). The step's move is measured against the box as it stood one
// step earlier, so a bot driving into the standing car pushes its vertices just as the car pushing the
// bot does. Nothing is allocated per step: the boxes live in a buffer sized when traffic is built.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "softbody/world_collisions.h"

struct BotBox {
  eng::Vec3 centre{0, 0, 0};   // world, at the first step of the frame
  eng::Quat rotation{1, 0, 0, 0};
  eng::Vec3 half{1, 1, 1};     // half extents, metres
  eng::Vec3 velocity{0, 0, 0};  // m/s, changed by the contacts
  float mass = 1000;            // kg
  eng::Vec3 moved{0, 0, 0};     // displacement since the first step of the frame
  eng::Vec3 impulse{0, 0, 0};   // N·s given to the bot this frame
  eng::Vec3 torque{0, 0, 0};    // N·m·s about `centre`
  int contacts = 0;             // vertex contacts this frame
};

struct BotContactStats {
  long vertexTests = 0;
  long contacts = 0;
  int hardHits = 0;
};

// One solver step against `boxes`. Positions are in solver coordinates (world + offset).
BotContactStats SolveBotContacts(const SoftBodyCollisionVertices& v, const float* mass, const eng::Vec3& offset,
                                 BotBox* boxes, int count, float dt);
