// The example car's body as the car loader builds it, for rendering tests: every body part's frame from
// its frame file (positions and edges; global ids follow the part order of parameters.xml), its model
// read by the COLLADA reader and mounted under the car root turned 90 degrees about X, and every mesh
// object bound to the part's frame with SoftBodyMesh. Wheels are not built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "softbody/soft_body_mesh.h"

struct ExampleCarPart {
  std::string name;
  std::shared_ptr<SoftBodyPartFrame> frame;
  std::vector<SoftBodyMesh*> meshes;
};

struct ExampleCar {
  std::vector<ExampleCarPart> parts;
  std::vector<eng::Vec3> restPositions;   // every frame vertex by global id, world space
  std::vector<eng::MaterialPtr> materials;  // of every part's model, in part order
  std::string error;                        // empty when every part was built
};

// Builds the car in `world` (the current world) with its root at the origin, turned -90 degrees about X
// as the spawn point turns it, so the car stands upright facing +Z.
ExampleCar LoadExampleCarBody(eng::World& world);
