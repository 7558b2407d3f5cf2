// A generated car-like soft body for the binding benchmark and the car type the collision benchmark
// shares: a body shell of about 3,000 frame vertices (a box lattice tapered into a cabin), six two-layer
// panels (doors, hood, trunk) and four 64-vertex wheels, each part with a visual mesh scattered over its
// frame triangles (about 40,000 mesh vertices in all, some exactly on frame vertices and edges).
#pragma once

#include <memory>
#include <vector>

#include "softbody/mesh_binding.h"
#include "softbody/soft_body_mesh_collider.h"

struct BenchPart {
  std::shared_ptr<SoftBodyPartFrame> frame;
  std::vector<eng::Vec3> x, normalPoints, tangentPoints;  // the mesh's world points
  std::vector<float> tangentW;
};

struct BenchCar {
  std::vector<BenchPart> parts;
  std::vector<eng::Vec3> positions;  // every frame vertex by global index, at rest on the ground (y = 0)
  std::vector<uint8_t> rubber;       // 1 for tyre vertices
  std::vector<std::vector<int32_t>> partVertices;  // global ids per part, for the vertex groups
  size_t meshVertices = 0;
};

BenchCar MakeBenchCar();
